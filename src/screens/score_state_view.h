// ScoreStateView: the results at the end of a game. Its first opening works out the game's
// score and records a new best (locally at once, and online through the service), then adds
// the landings up line by line (hits, normal, good, perfect), each popping in with its effect
// and counting up, shows the total with rays, stars and a pulse, and slides in the player's
// card (already showing the new best) and the buttons. Later openings only fade it in.
#pragma once

#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "online/leaderboard.h"
#include "platform/loop/routine.h"
#include "platform/scene/object.h"
#include "ui/state_view.h"

namespace qs {

class CanvasGroup;
class GameScoreSO;
class GameStatusSO;
class PlayerProfileSO;
class TextLabel;
class TinyProfile;
class UiRect;
struct FXSO;

class ScoreStateView : public StateView {
 public:
  static constexpr const char* GAME_SCENE = "Game";
  static constexpr const char* MENU_SCENE = "MainMenu";
  static constexpr int MAX_SHOWN_SCORE = 9999;  // also the cap of a normal game's best

  ObjRef<TextLabel> normalScoreText, goodScoreText, perfectScoreText, hitScoreText;
  ObjRef<TextLabel> totalScoreText;
  ObjRef<UiRect> rays, stars;
  ObjRef<CanvasGroup> normalCanvas, goodCanvas, perfectCanvas, hitCanvas;
  GameStatusSO* gameStatus = nullptr;
  ObjRef<UiRect> backButton;   // the buttons' row: slides in last
  ObjRef<UiRect> userProfile;  // the card's rectangle
  ObjRef<TinyProfile> tinyProfile;
  glm::vec3 backButtonPosition{0};
  glm::vec3 userProfilePosition{0};
  FXSO* hitFX = nullptr;
  FXSO* normalDropFX = nullptr;
  FXSO* goodDropFX = nullptr;
  FXSO* perfectDropFX = nullptr;
  FXSO* finalScoreFX = nullptr;
  int totalScore = 0;
  float screenOffset = 200;
  bool scoreCalculated = false;

  // What a game's end records: the table and the score when it beats the profile's best of
  // that table (a normal game's score capped at 9999, an expert one's as it is), else none.
  struct NewBest {
    leaderboard table;
    int score;
  };
  static std::optional<NewBest> FindNewBest(const GameScoreSO& score, bool expertMode, const PlayerProfileSO& profile);
  // "{0:D2}": at least two digits.
  static std::string TwoDigits(int n);
  // The total as shown: clamped to 0..9999, four digits.
  static std::string TotalText(int total);

  // Works out the score and, for a new best, sends it (which stores it in the profile first).
  void CheckNewHighScore();
  // The buttons' actions.
  void PlayAgain();
  void GoToMenu();

  Routine Open() override;
  Routine AddScoreUp(ObjRef<TextLabel> text, int amount, int points, ObjRef<CanvasGroup> group);
  Routine HighlighScore();

 private:
  void PopIn(UiRect* rect, float seconds);
  void SlideIn(ObjRef<UiRect> rect, glm::vec3 to);
  void Raise(FXSO* fx);
};

}  // namespace qs
