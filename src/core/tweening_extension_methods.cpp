#include "core/tweening_extension_methods.h"

#include "platform/loop/clock.h"

namespace qs::TweeningExtensionMethods {
namespace {
// A component that does nothing but host routines on an object that had none.
class RoutineHost : public Component {};
}  // namespace

Routine Tween01(const Object* /*obj*/, StepFn step, float animationTime, Callback callback) {
  float elapsed = 0;
  for (;;) {
    if (elapsed >= animationTime) {
      step(1.0f);
      if (callback) callback();
      co_return;
    }
    step(elapsed / animationTime);
    elapsed += Time::deltaTime();
    co_await NextFrame{};
  }
}

RoutineHandle StartFrameRoutine(SceneObject& obj, Routine routine) {
  // The transform is the object's first component but cannot host (engine rule: only
  // behaviours run routines), so the first other component is the host.
  Component* host = nullptr;
  for (auto* c : obj.components()) {
    if (c != &obj.transform()) {
      host = c;
      break;
    }
  }
  if (!host) host = &obj.AddComponent<RoutineHost>();
  return host->StartRoutine(std::move(routine));
}

RoutineHandle DoTween01(SceneObject& obj, StepFn step, float animationTime, Callback callback) {
  return StartFrameRoutine(obj, Tween01(&obj, std::move(step), animationTime, std::move(callback)));
}

RoutineHandle DoTween01(Component& c, StepFn step, float animationTime, Callback callback) {
  return DoTween01(c.sceneObject(), std::move(step), animationTime, std::move(callback));
}

}  // namespace qs::TweeningExtensionMethods
