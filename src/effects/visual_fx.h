// VisualFX: the component on an effect's visual template. Play grows the copy in, runs its
// particles, and after its display time shrinks it out; deactivating its own object is how
// the copy goes back to its pool.
#pragma once

#include "platform/loop/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class ParticleSystem;
class Renderer;
class SpriteRenderer;

class VisualFX : public Component {
 public:
  enum class FXType { Particles = 0, Shader = 1, Sprite = 2, Static = 3 };
  enum class Animation { None = 0, ElasticGrowOut = 1 };

  ObjRef<ParticleSystem> ps;        // played by a Particles effect; may be unset
  ObjRef<SpriteRenderer> sprite;    // held for the template only
  ObjRef<Renderer> shaderRenderer;  // held for the template only
  FXType fxType = FXType::Static;
  float displayTime = 0;  // seconds from Play to the out animation; <= 0 never times out
  bool playWhenCreated = false;
  Animation inAnimation = Animation::None;
  float inTime = 1;
  Animation outAnimation = Animation::None;
  float outTime = 1;

  // Starts the visual from its current scale (a second Play restarts it).
  virtual void Play();

  void Awake() override;

 private:
  Routine ParticlesRoutine();
  Routine TimeOutRoutine();

  RoutineHandle growIn_;
  RoutineHandle particles_;
  RoutineHandle timeOut_;
};

}  // namespace qs
