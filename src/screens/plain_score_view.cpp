/*
 * Fills the score labels from the finished game's score each time the view opens, and leads on to
 * another game or the menu.
 */
#include "screens/plain_score_view.h"

#include <string>

#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/scene/template.h"
#include "platform/ui/text_label.h"
#include "ui/scene_loader.h"

namespace qs {
namespace {
// A label that is not set is skipped, so a layout may leave some out.
void SetNumber(const ObjRef<TextLabel>& label, int value) {
  if (TextLabel* l = label.get()) l->text = std::to_string(value);
}
}  // namespace

void PlainScoreView::ShowResults() {
  // With no status or no score, all five numbers read 0.
  const GameScoreSO* score = gameStatus ? gameStatus->gameScore : nullptr;
  SetNumber(hits, score ? score->hits : 0);
  SetNumber(normalLandings, score ? score->normalDrops : 0);
  SetNumber(goodLandings, score ? score->goodDrops : 0);
  SetNumber(perfectLandings, score ? score->perfectDrops : 0);
  SetNumber(total, score ? score->Total() : 0);
}

Routine PlainScoreView::Open() {
  // Written before the base opening runs, so old numbers are not seen.
  ShowResults();
  Routine fade = StateView::Open();
  co_await fade;
}

void PlainScoreView::PlayAgain() { SceneLoader::instance()->Load(GAME_SCENE); }

void PlainScoreView::GoToMenu() {
  // Checked first so that a build without the menu scene never asks the loader for it.
  if (!SceneRegistry::Find(MENU_SCENE)) {
    Log::Info(std::string("This build has no ") + MENU_SCENE + " scene: the score view stays");
    return;
  }
  SceneLoader::instance()->Load(MENU_SCENE);
}

}  // namespace qs
