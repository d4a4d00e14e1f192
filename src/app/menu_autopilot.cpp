/*
 * Plays the menus one small action at a time, at the end of a frame. EndFrame counts a pause down
 * and then asks Act for a decision: a popup is dealt with first, otherwise the loaded scene picks
 * the handler, which clicks a button or fills a text field. True means something was done and
 * starts a new pause; false leaves the pause at zero, so the decision is made afresh at the next
 * frame. That retry is how the autopilot waits for views, scores and rankings to become ready.
 */
#include "app/menu_autopilot.h"

#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/player_profile_so.h"
#include "data/profile.h"
#include "platform/device/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "screens/main_menu_state_view.h"
#include "screens/player_profile_state_view.h"
#include "screens/ranking_view.h"
#include "screens/score_state_view.h"
#include "ui/animated_button.h"
#include "ui/overlay_popup.h"
#include "ui/scene_loader.h"
#include "ui/state_view_manager.h"

namespace qs {
namespace {

// Depth first, the object itself before its children, so the first active match wins. An inactive
// object of that name is passed over and the search goes on.
SceneObject* FindNamed(Transform& t, const std::string& name) {
  if (t.sceneObject().name() == name && t.sceneObject().activeInHierarchy()) return &t.sceneObject();
  for (Transform* child : t.children()) {
    if (SceneObject* found = FindNamed(*child, name)) return found;
  }
  return nullptr;
}

SceneObject* FindInScene(const std::string& name) {
  for (Transform* root : Runtime::Current().scene().roots()) {
    if (SceneObject* found = FindNamed(*root, name)) return found;
  }
  return nullptr;
}

// The view the manager shows, once it takes input.
StateView* ReadyView() {
  // Null also covers a view that is still changing; callers take it as "not yet" and try again.
  StateViewManager* svm = StateViewManager::instance();
  StateView* view = svm ? svm->currentView() : nullptr;
  return view && view->isReady() && svm->currentState() == StateViewManagerState::idle ? view : nullptr;
}

}  // namespace

// The new scene gets a full pause, and its score screen may be noted again. The played games and
// the rankings visit belong to the whole run and are kept.
void MenuAutopilot::SceneUnloading() {
  wait_ = kThinkFrames;
  scoreNoted_ = false;
}

void MenuAutopilot::EndFrame() {
  if (done_) return;
  if (wait_ > 0) {
    --wait_;
    return;
  }
  // A wait of 30 is used up by the next 30 calls, so the following action comes on the 31st.
  if (Act()) wait_ = kThinkFrames;
}

// A press usually takes two calls, one to select the button and one to click it, and both return
// true. Callers must therefore not take true as proof that the button was pressed.
bool MenuAutopilot::Click(const std::string& name) {
  // The current view's control of that name first (views share names: "BackButton"), then any.
  StateView* view = ReadyView();
  SceneObject* target = view ? FindNamed(view->transform(), name) : nullptr;
  if (!target) target = FindInScene(name);
  EventSystem* es = EventSystem::current();
  auto* button = target ? target->GetComponent<AnimatedButton>() : nullptr;
  if (!es || !button || !button->IsInteractable() || !button->isClickable()) return false;
  // As a pad player does: onto the button first, and the press at the next action (a press in
  // the frame the selection moves would be undone by the cursor taking the button to Select).
  if (es->currentSelectedObject() != target) {
    es->SetSelectedObject(target);
    return true;
  }
  return es->SimulateClick(target);
}

bool MenuAutopilot::Act() {
  // A message first: close it; the exit question: no.
  if (OverlayPopup* popup = FindObjectOfType<OverlayPopup>()) {
    switch (popup->currentState()) {
      case OverlayPopupState::showMessage: return Click("CloseButton");
      case OverlayPopupState::showChoose: return Click("NoButton");
      case OverlayPopupState::loading:
      case OverlayPopupState::showPause: return false;
      case OverlayPopupState::closed: break;
    }
  }
  const std::string& scene = Runtime::Current().scene().name();
  if (scene == ScoreStateView::MENU_SCENE) return ActInMenuScene();
  if (scene == ScoreStateView::GAME_SCENE) return ActInGameScene();
  return false;
}

bool MenuAutopilot::ActInMenuScene() {
  StateView* view = ReadyView();
  if (!view) return false;
  Profile* holder = Profile::instance();
  const bool valid = holder && holder->IsValidProfile();
  if (auto* menu = dynamic_cast<MainMenuStateView*>(view)) {
    if (!valid) return Click("ProfileButton");
    // Checked before any further click, so with games_ at 2 the rankings visit falls between the
    // two games, and with 0 the run is done as soon as the profile is valid.
    if (static_cast<int>(played_.size()) >= games_) {
      if (!done_) Log::Info("Autopilot: " + std::to_string(played_.size()) + " games played, back in the menu");
      done_ = true;
      return false;
    }
    (void)menu;
    // After the first game, a look at the rankings, so a run sees every screen.
    if (!played_.empty() && !rankingSeen_) {
      return Click("RankingButton");
    }
    return Click("PlayButton");
  }
  // Noted on arrival and not at the click: the first Click may only select the button, and setting
  // the flag there would send the next action to "PlayButton" instead.
  if (dynamic_cast<RankingView*>(view)) rankingSeen_ = true;
  if (auto* profile = dynamic_cast<PlayerProfileStateView*>(view)) {
    InputField* nickname = profile->nicknameInput.get();
    InputField* dockname = profile->docknameInput.get();
    // One field per action, and only an empty one, so text already entered is kept.
    if (nickname && nickname->text().empty()) {
      nickname->SetText(kNickname);
      return true;
    }
    if (dockname && dockname->text().empty()) {
      dockname->SetText(kDockname);
      return true;
    }
    return Click("SaveButton");
  }
  if (auto* ranking = dynamic_cast<RankingView*>(view)) return !ranking->loading && Click("BackButton");
  return false;
}

bool MenuAutopilot::ActInGameScene() {
  auto* score = dynamic_cast<ScoreStateView*>(ReadyView());
  if (!score || !score->scoreCalculated) return false;
  // This method runs again until the scene changes, at least once more when the first Click only
  // selects. Without the flag the same game would be added to played_ repeatedly and the run would
  // end early.
  if (!scoreNoted_) {
    scoreNoted_ = true;
    Game g;
    if (const GameStatusSO* status = score->gameStatus) {
      g.expertMode = status->expertMode;
      if (const GameScoreSO* s = status->gameScore) {
        g.normalDrops = s->normalDrops;
        g.goodDrops = s->goodDrops;
        g.perfectDrops = s->perfectDrops;
        g.hits = s->hits;
        g.total = s->Total();
      }
    }
    if (Profile* holder = Profile::instance(); holder && holder->profile) {
      g.best = g.expertMode ? holder->profile->expertHighscore : holder->profile->highscore;
    }
    played_.push_back(g);
    Log::Info("Autopilot: game " + std::to_string(played_.size()) + " scored " + std::to_string(g.total));
  }
  return Click("MenuButton");
}

}  // namespace qs
