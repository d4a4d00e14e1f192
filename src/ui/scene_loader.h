// SceneLoader: the one component that changes scene. Load darkens the screen through the
// fade layer (the fade group on the loader's object), turns the scene's music down, and loads
// the next scene by name; the loader of the new scene lightens the screen again when it is
// created, so every scene starts black and clears over 0.5 s. It can also fire a configured
// event once, timeOut seconds of game time after it is created.
//
//   SceneLoader::instance()->Load("Game");
//
// A scene this build does not have is logged and the screen clears again: the player stays
// where they were rather than in front of a black screen. Nothing prevents two loads at once.
// The fades run on scaled time (the pause panel sets the time back to 1 before it leaves).
#pragma once

#include <string>

#include "platform/loop/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/ui/ui_event.h"

namespace qs {

class AudioSource;
class CanvasGroup;

class SceneLoader : public Component {
 public:
  // Resource name of the template instance() builds a loader from.
  static constexpr const char* TEMPLATE_NAME = "SceneLoader";
  static constexpr float DEFAULT_FADE_TIME = 0.5f;

  // The stored loader, else the first in the loaded scene, else a new "SceneLoader" made from
  // the template (a bare loader without a fade layer, logged, when there is no template).
  static SceneLoader* instance();

  ObjRef<CanvasGroup> fadeCanvasGroup;  // the fade layer, taken from its own object
  ObjRef<AudioSource> music;            // the scene's music, turned down while leaving
  float timeOut = 0;                    // seconds of game time before onTimeOut
  UiEvent<> onTimeOut;

  // Fades out over 0.5 s, then loads.
  void Load(const std::string& sceneName);
  void Load(const std::string& sceneName, float animationTime, float waitTime);

  // Opacity 1 -> 0 (sine ease-out) over animationTime.
  Routine FadeIn(float animationTime);
  // Opacity 0 -> 1 with the music's volume, then silence, waitTime seconds, and the load.
  Routine FadeOutAndLoad(std::string sceneName, float animationTime, float waitTime);
  void TimeOut();

  void Awake() override;

 private:
  void SetOpacity(float alpha);
};

}  // namespace qs
