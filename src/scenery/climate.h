// Climate: the sky backdrop over a shift. Cross-fades the timetable's start picture into its
// end picture, tints the sea by the shift's progress and greys both under heavy cloud cover
// (broken or overcast, thicker in rain) in a grey that follows the hour. Set up on the
// game-initialised event and again on every expert-mode shift change, which fades the old
// shift's last sky and sea into the new shift's first over a few seconds.
#pragma once

#include "platform/loop/routine.h"
#include "platform/render/color.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class GameEvent_ExpertModeShiftChange;
class GameEvent_GameInitialized;
class GameStatusSO;
class SpriteRenderer;
class TimetableSO;
class WeatherSO;

class Climate : public Component {
 public:
  ObjRef<SpriteRenderer> skyStart;  // drawn over skyEnd and faded out over the shift
  ObjRef<SpriteRenderer> skyEnd;
  ObjRef<SpriteRenderer> skyOvercast;  // the grey layer, shown under broken and overcast cover
  ObjRef<SpriteRenderer> ocean;
  ObjRef<SpriteRenderer> skyPrevious;  // over skyStart: the old shift's last sky, faded out after a change

  // How long a shift change takes to fade the old sky and sea into the new.
  static constexpr float SHIFT_FADE_TIME = 3.0f;

  GameStatusSO* gameStatus = nullptr;  // from the game-initialised event

  // The Weather component must register before this one, so that the rain it rolls in its
  // own handler of the same events is what InitializeContent reads.
  void OnEnable() override;

  void HandleGameInitialized(const GameEvent_GameInitialized& e);
  void HandleExpertModeShiftChange(const GameEvent_ExpertModeShiftChange& e);

  // Puts the current timetable's pictures on the sky and shows the overcast layer under heavy cover.
  void InitializeContent();
  // The grey layer's opacity for a weather: 0 under clear and scattered cover, 0.35 under
  // broken (0.65 in rain), 0.8 under overcast (0.9 in rain).
  static float OvercastAlpha(const WeatherSO* weather);
  // The grey layer's colour at a shift's progress: the light's grey, squared and dimmed to
  // 0.8 (0.8 under a white light).
  static Color OvercastGrey(TimetableSO& timetable, float progress);
  // Runs the sky over one shift of `timetable`, `transparent` being the start picture's end
  // colour; ends (leaving the start picture transparent) when the shift's progress reaches 1.
  Routine PassOfTime(TimetableSO* timetable, Color transparent);

 private:
  void StartPassOfTime();
  // Shows the old shift's last sky over the new one's first and fades it, the sea with it.
  void StartShiftFade();

  RoutineHandle passOfTime_;
  RoutineHandle shiftFade_;
  Color seaBeforeChange_{1, 1, 1, 1};
  float shiftFadeLeft_ = 0;  // 1 just after a shift change, 0 once the old shift has faded
};

}  // namespace qs
