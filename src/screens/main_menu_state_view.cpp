/*
 * Runs the main menu: the first frame reads the profile and sets up what depends on it, Open
 * refreshes the player's card, and Execute watches for Escape while the view is active. The two
 * play actions differ only in the mode flag they leave in gameStatus before loading the same
 * scene. busy_ is shared between Execute and the exit popup's callbacks.
 */
#include "screens/main_menu_state_view.h"

#include "data/game_status_so.h"
#include "data/game_version_helper.h"
#include "data/player_profile_so.h"
#include "data/profile.h"
#include "online/leaderboards.h"
#include "platform/device/application.h"
#include "platform/device/log.h"
#include "platform/input/input_system.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text_label.h"
#include "screens/tiny_profile.h"
#include "ui/animated_button.h"
#include "ui/overlay_popup.h"
#include "ui/scene_loader.h"
#include "ui/state_view_manager.h"

namespace qs {

std::string MainMenuStateView::VersionLine(const std::string& version, const std::string& bundle) {
  return "v. " + version + " - " + bundle;
}

bool MainMenuStateView::ExpertUnlocked(const PlayerProfileSO& profile) {
  return profile.highscore >= EXPERT_UNLOCK_SCORE;
}

void MainMenuStateView::Play() {
  // Cleared explicitly, since the flag may still be set from an earlier expert game.
  if (gameStatus) gameStatus->expertMode = false;
  SceneLoader::instance()->Load(GAME_SCENE);
}

void MainMenuStateView::PlayExpertMode() {
  if (gameStatus) gameStatus->expertMode = true;
  SceneLoader::instance()->Load(GAME_SCENE);
}

// A saved profile can change both the card and the expert lock, so both are read again.
void MainMenuStateView::ProfileSaved() {
  if (TinyProfile* card = tinyProfile.get()) card->LoadData();
  UnlockExpert();
}

void MainMenuStateView::UnlockExpert() {
  AnimatedButton* expert = expertModeButton.get();
  if (!expert || !playerProfile) return;
  // The bound is inclusive: a best of 499 stays locked, 500 opens.
  const bool open = ExpertUnlocked(*playerProfile);
  expert->SetInteractable(open);
  expert->SetEnabled(open);  // the look: greyed while locked
}

void MainMenuStateView::Start() { FirstFrame(); }

void MainMenuStateView::FirstFrame() {
  // The greeting and the leaderboard spawn must happen once per view, so a repeated call ends
  // here.
  if (firstFrameDone_) return;
  firstFrameDone_ = true;
  Profile* holder = Profile::instance();
  playerProfile = holder ? holder->profile : nullptr;
  if (!playerProfile) {
    Log::Error("MainMenuStateView: no player profile");
    return;
  }
  if (holder->IsValidProfile()) {
    if (playerProfile->expertHighscore != 0) {
      if (SceneObject* label = newModeLabel.get()) label->SetActive(false);
    }
    if (playerProfile->playOnline && !playerProfile->synced) Leaderboards::instance()->Spawn();
  } else {
    // The callback runs later, when the popup is answered, so it holds its own reference instead
    // of relying on this view.
    ObjRef<StateView> profileView = profileStateView;
    OverlayPopup::instance()->ShowMessage("Welcome", "NewUser", [profileView] {
      if (StateViewManager* svm = StateViewManager::instance()) svm->ShowStateView(profileView.get());
    });
  }
  UnlockExpert();
  if (TextLabel* line = versionInfo.get()) {
    const GameVersion& v = GameVersionHelper::instance().loadedData;
    line->text = VersionLine(v.version, v.bundle);
  }
}

Routine MainMenuStateView::Open() {
  // Loaded before the base opening starts, so the card is up to date as the view appears.
  if (TinyProfile* card = tinyProfile.get()) card->LoadData();
  Routine fade = StateView::Open();
  co_await fade;
}

Routine MainMenuStateView::Execute() {
  // A fresh run starts with no question pending, whatever the last one left behind.
  busy_ = false;
  InputSystem* input = Runtime::Current().GetSystem<InputSystem>();
  while (currentState() == state::execute) {
    // The key is looked at every frame; busy_ keeps a held Escape from stacking up questions.
    if (input && input->key(KeyCode::Escape) && !busy_) {
      busy_ = true;
      ObjRef<MainMenuStateView> self(this);
      OverlayPopup::instance()->ShowChoose(
          "ExitMessage",
          [self] {
            if (self) self->busy_ = false;
            Application::Quit();
          },
          [self] {
            // Declining re-arms Escape, provided the view still exists.
            if (self) self->busy_ = false;
          });
    }
    co_await NextFrame{};
  }
}

}  // namespace qs
