/*
 * Runs a visual as up to three routines side by side: growing in, playing particles and timing
 * out. Play stops the earlier ones first, so a timer left from a previous use cannot switch off a
 * restarted copy. Both the particle and the time-out routine end by deactivating the object.
 */
#include "effects/visual_fx.h"

#include <glm/vec3.hpp>

#include "core/penner_animation.h"
#include "core/tweening_extension_methods.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {

namespace T = TweeningExtensionMethods;

void VisualFX::Awake() {
  if (playWhenCreated) Play();
}

void VisualFX::Play() {
  growIn_.Stop();
  particles_.Stop();
  timeOut_.Stop();

  sceneObject().SetActive(true);

  if (inAnimation == Animation::ElasticGrowOut) {
    ObjRef<Transform> target(&transform());
    // The scale at Play is the final size: the factor runs from 0 to 1, so a scale of 2 grows from
    // 0 to 2, swinging past it on the way.
    const glm::vec3 from = target->localScale();
    growIn_ = T::DoTween01(
        sceneObject(),
        [target, from](float t) {
          if (target) target->SetLocalScale(from * PennerAnimation::ElasticEaseOut(t, 0, 1, 1));
        },
        inTime);
  }

  if (fxType == FXType::Particles && ps) particles_ = StartRoutine(ParticlesRoutine());

  if (displayTime > 0) timeOut_ = StartRoutine(TimeOutRoutine());
}

// Awaitables holding lambdas are made into locals before co_await: g++ 12 destroys a lambda
// temporary of a co_await expression twice (its captures released twice).
Routine VisualFX::ParticlesRoutine() {
  ps->Play();
  Until stopped([this] { return !ps || !ps->isPlaying(); });
  co_await stopped;
  sceneObject().SetActive(false);
}

Routine VisualFX::TimeOutRoutine() {
  co_await WaitSeconds(displayTime);
  if (outAnimation == Animation::ElasticGrowOut) {
    ObjRef<Transform> target(&transform());
    const glm::vec3 from = target->localScale();
    Routine shrink = T::Tween01(
        this,
        [target, from](float t) {
          // Start 1 and change -1 turn the same curve round, ending at scale 0. The next user must
          // therefore set a scale before Play, as FXSO::Raise does.
          if (target) target->SetLocalScale(from * PennerAnimation::ElasticEaseOut(t, 1, -1, 1));
        },
        outTime);
    co_await shrink;
  }
  sceneObject().SetActive(false);
}

}  // namespace qs
