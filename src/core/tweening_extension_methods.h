// The 0-to-1 tween routines and the helper that hosts a routine on any scene object.
#pragma once

#include <functional>

#include "core/tweening_math.h"
#include "platform/loop/routine.h"
#include "platform/scene/scene_object.h"

namespace qs::TweeningExtensionMethods {

using StepFn = std::function<void(float)>;
using Callback = std::function<void()>;

// A new tween routine (not started): step(0) at once, then step(elapsed / time) every
// frame on scaled time, and finally exactly step(1) followed by the callback. `obj` only
// serves as the receiver.
Routine Tween01(const Object* obj, StepFn step, float animationTime, Callback callback = nullptr);

// Starts Tween01 hosted by `obj` (so it stops with that object) and returns its handle.
RoutineHandle DoTween01(SceneObject& obj, StepFn step, float animationTime, Callback callback = nullptr);
RoutineHandle DoTween01(Component& c, StepFn step, float animationTime, Callback callback = nullptr);

// Runs `routine` hosted by the first component of `obj` that can host routines, adding a
// bare host component when it has none.
RoutineHandle StartFrameRoutine(SceneObject& obj, Routine routine);

}  // namespace qs::TweeningExtensionMethods
