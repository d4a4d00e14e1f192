// CraneRig: the crane's moving parts that follow the spreader: the trolley runs along the boom
// above it and the hoist ropes stretch from the spreader's top up to the trolley.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {
class Transform;

class CraneRig : public Component {
 public:
  ObjRef<Transform> spreader;
  ObjRef<Transform> shipLook;  // the look whose top the ropes leave from, by depth
  ObjRef<Transform> muffiLook;
  ObjRef<Transform> trolley;  // hangs from the boom's rail
  ObjRef<Transform> cable;    // a picture of kCableLength units, stretched in y
  float shipLookHeight = 6;   // the looks' heights above the spreader's position
  float muffiLookHeight = 10;
  float trolleyBottomY = 0;

  static constexpr float kCableLength = 100;  // the rope picture's own height

  // After the spreader's routines and physics have moved it this frame.
  void LateUpdate() override;
};

}  // namespace qs
