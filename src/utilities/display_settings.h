// The small display components the scenes use as they are: SetFPSLimit (vertical sync and 60
// frames a second, when it is created), MeshSortingLayer (its mesh's sorting layer by index,
// on its first frame), Rotate (a UI element that spins at `speed` degrees a second) and
// SetResolution (kept for scenes that name it; it changes nothing).
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class Transform;

class SetFPSLimit : public Component {
 public:
  static constexpr int TARGET_FRAME_RATE = 60;
  void Awake() override;
};

class MeshSortingLayer : public Component {
 public:
  int sortingLayer = 0;  // the index of the layer, in drawing order
  void Start() override;
};

class Rotate : public Component {
 public:
  float speed = 0;  // degrees a second, counter-clockwise on screen; negative turns the other way
  void Start() override;
  void Update() override;

 private:
  ObjRef<Transform> rect_;
};

class SetResolution : public Component {};

}  // namespace qs
