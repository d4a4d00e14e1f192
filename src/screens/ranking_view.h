// RankingView: the online score tables: the world's or the player's country's, for normal or
// expert shifts. Two tabs switch between world and country (the chosen one is the one that
// cannot be pressed, shown smaller), two buttons between the tables; a wheel spins in while a
// table is fetched; each record becomes a row from one of two alternating templates, and the
// player's own row is marked. Without consent to online play the view sends the player back
// with the privacy warning.
#pragma once

#include <string>

#include "online/leaderboard.h"
#include "platform/loop/routine.h"
#include "platform/render/color.h"
#include "platform/scene/object.h"
#include "ui/state_view.h"

namespace qs {

class AnimatedButton;
class PlayerProfileSO;
class Transform;
class UiImage;

class RankingView : public StateView {
 public:
  ObjRef<AnimatedButton> countryButton;
  ObjRef<AnimatedButton> worldButton;
  ObjRef<UiImage> loadingWheel;
  ObjRef<StateView> menuView;
  ObjRef<AnimatedButton> backButton;
  // Template names of the odd rows (first, third...) and the even ones.
  std::string rankingUserTemplateA;
  std::string rankingUserTemplateB;
  ObjRef<Transform> rankingContentParent;
  Color clear{1, 1, 1, 0};
  Color loadingColor{1, 1, 1, 1};
  bool loading = true;
  PlayerProfileSO* playerProfile = nullptr;
  leaderboard currentLeaderboard = leaderboard::GameScore;
  float rowHeight = 120;   // the list's step from one row to the next
  float wheelSpeed = 250;  // degrees per second

  // Country mode: the country tab is the one chosen.
  bool countryMode() const;
  // The child of a row template that is shown when the row is the player's own.
  static constexpr const char* OWN_ROW_MARK = "Own";

  void ShowCountry();
  void ShowWorld();
  void SetBasicTable();
  void SetExpertTable();
  Routine AddRankingContent();
  void AddScore(const std::string& text, int score, bool first);
  void ClearRankingContent();
  // Rows added so far.
  int rowCount() const { return rows_; }

  void Start() override;
  void Update() override;
  Routine Open() override;

 private:
  void Refresh();
  int rows_ = 0;
  int fetch_ = 0;  // the latest fetch; an older one that ends later adds nothing
};

}  // namespace qs
