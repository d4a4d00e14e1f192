/*
 * Finds or builds the scene's loader and runs its fades as routines that step the opacity once per
 * frame. Awake picks up the fade group and starts the fade-in; both Load overloads end in
 * FadeOutAndLoad, which darkens, waits and then hands the name to the runtime. Opacity changes go
 * through SetOpacity, which does nothing without a fade group, so a bare loader can still change
 * scenes.
 */
#include "ui/scene_loader.h"

#include "core/penner_animation.h"
#include "core/singleton.h"
#include "platform/audio/audio_source.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas_group.h"

namespace qs {

using P = PennerAnimation;

SceneLoader* SceneLoader::instance() {
  // This is a reference to the stored slot, so what is assigned to it below is what later calls
  // find.
  ObjRef<SceneLoader>& remembered = RememberedInstance<SceneLoader>();
  if (!remembered) remembered = FindObjectOfType<SceneLoader>();
  if (remembered) return remembered.get();
  if (Templates::Has(TEMPLATE_NAME)) {
    SceneObject& o = Templates::Get(TEMPLATE_NAME).Instantiate();
    o.SetName(TEMPLATE_NAME);
    remembered = o.GetComponent<SceneLoader>();
    if (!remembered) Log::Error("The SceneLoader template has no SceneLoader on its root");
  } else {
    Log::Error("There is no SceneLoader template; scenes change without a fade");
  }
  // Also reached when the template has no loader on its root, so the result is not null.
  if (!remembered) remembered = &NewObject(TEMPLATE_NAME).AddComponent<SceneLoader>();
  return remembered.get();
}

void SceneLoader::Awake() {
  fadeCanvasGroup = GetComponent<CanvasGroup>();
  StartRoutine(FadeIn(DEFAULT_FADE_TIME));
  Invoke([this] { TimeOut(); }, timeOut);
}

void SceneLoader::TimeOut() { onTimeOut.Invoke(); }

void SceneLoader::SetOpacity(float alpha) {
  if (CanvasGroup* g = fadeCanvasGroup.get()) g->alpha = alpha;
}

void SceneLoader::Load(const std::string& sceneName) { Load(sceneName, DEFAULT_FADE_TIME, 0.0f); }

void SceneLoader::Load(const std::string& sceneName, float animationTime, float waitTime) {
  StartRoutine(FadeOutAndLoad(sceneName, animationTime, waitTime));
}

Routine SceneLoader::FadeIn(float animationTime) {
  SetOpacity(1);
  // Written as a negation so that NaN also clears the screen at once, and the division below does
  // not see zero.
  if (!(animationTime > 0)) {
    SetOpacity(0);
    co_return;
  }
  for (float clock = 0; clock < animationTime;) {
    SetOpacity(P::SineEaseOut(clock / animationTime, 1, -1, 1));
    clock += Time::deltaTime();
    co_await NextFrame{};
  }
  SetOpacity(0);
}

// sceneName is taken by value because the routine can outlive the caller's string across its
// waits.
Routine SceneLoader::FadeOutAndLoad(std::string sceneName, float animationTime, float waitTime) {
  SetOpacity(0);
  const float volumeBefore = music ? music->volume : 0.0f;
  if (animationTime > 0) {
    for (float clock = 0; clock < animationTime;) {
      // The music rises from silence towards full during the fade, and is cut at its end.
      if (AudioSource* m = music.get()) m->volume = P::CubicEaseOut(clock / animationTime, 0, 1, 1);
      SetOpacity(P::SineEaseOut(clock / animationTime, 0, 1, 1));
      clock += Time::deltaTime();
      co_await NextFrame{};
    }
  }
  SetOpacity(1);
  if (AudioSource* m = music.get()) m->volume = 0;
  if (waitTime > 0) co_await WaitSeconds(waitTime);
  // The name is checked after the fade, so an unknown one must undo both effects: the volume goes
  // back and a new fade-in clears the screen.
  if (!SceneRegistry::Find(sceneName)) {
    Log::Error("There is no scene '" + sceneName + "' to load; staying in " + Runtime::Current().scene().name());
    if (AudioSource* m = music.get()) m->volume = volumeBefore;
    StartRoutine(FadeIn(DEFAULT_FADE_TIME));
    co_return;
  }
  Runtime::Current().LoadScene(sceneName);
}

}  // namespace qs
