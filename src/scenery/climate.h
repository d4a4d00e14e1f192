// Climate: the sky backdrop over a shift. Cross-fades the timetable's start picture into its
// end picture, tints the sea by the shift's progress and darkens both under overcast cover.
// Set up on the game-initialised event and again on every expert-mode shift change.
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

class Climate : public Component {
 public:
  ObjRef<SpriteRenderer> skyStart;     // drawn over skyEnd and faded out over the shift
  ObjRef<SpriteRenderer> skyEnd;
  ObjRef<SpriteRenderer> skyOvercast;  // the grey layer, shown while it rains
  ObjRef<SpriteRenderer> ocean;

  GameStatusSO* gameStatus = nullptr;  // from the game-initialised event

  // The Weather component must register before this one, so that the rain it rolls in its
  // own handler of the same events is what InitializeContent reads.
  void OnEnable() override;

  void HandleGameInitialized(const GameEvent_GameInitialized& e);
  void HandleExpertModeShiftChange(const GameEvent_ExpertModeShiftChange& e);

  // Puts the current timetable's pictures on the sky and shows the overcast layer if it rains.
  void InitializeContent();
  // Runs the sky over one shift of `timetable`, `transparent` being the start picture's end
  // colour; ends (leaving the start picture transparent) when the shift's progress reaches 1.
  Routine PassOfTime(TimetableSO* timetable, Color transparent);

 private:
  void StartPassOfTime();

  RoutineHandle passOfTime_;
};

}  // namespace qs
