// PlainScoreView: the end of a game until the real score screen is built: a view that shows the
// landing counters and the shift's total as it opens, with "again" (the Game scene anew) and
// "menu" (the main menu, when this build has one; otherwise a log line and the view stays).
#pragma once

#include "platform/loop/routine.h"
#include "platform/scene/object.h"
#include "ui/state_view.h"

namespace qs {

class GameStatusSO;
class TextLabel;

class PlainScoreView : public StateView {
 public:
  static constexpr const char* GAME_SCENE = "Game";
  static constexpr const char* MENU_SCENE = "MainMenu";

  GameStatusSO* gameStatus = nullptr;  // the counters are read from its score
  ObjRef<TextLabel> hits;
  ObjRef<TextLabel> normalLandings;
  ObjRef<TextLabel> goodLandings;
  ObjRef<TextLabel> perfectLandings;
  ObjRef<TextLabel> total;

  // Fills the numbers from the game's score (zeros without one).
  void ShowResults();
  // The two buttons' actions.
  void PlayAgain();
  void GoToMenu();

  // The numbers, then the fade-in.
  Routine Open() override;
};

}  // namespace qs
