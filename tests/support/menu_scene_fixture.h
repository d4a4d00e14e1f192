// The "MainMenu" scene as the program builds it, headless, in a data folder of its own (a
// profile file may be put there first): the input system for injected keys, the offscreen
// picture, and helpers that run frames until something holds and find the scene's pieces.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/player_profile_so.h"
#include "data/profile.h"
#include "platform/content/resources.h"
#include "platform/device/device.h"
#include "platform/device/preferences.h"
#include "platform/input/input_system.h"
#include "platform/loop/runtime.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_object.h"
#include "support/temp_folder.h"
#include "ui/overlay_popup.h"
#include "ui/state_view.h"
#include "ui/state_view_manager.h"

namespace qs::test {

class MenuSceneTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  MenuSceneTest() : data("qs_menu_scene_") {
    Device::SetPersistentDataPath(data.str());  // a fresh runtime: the profile is read from here
    input = &rt.AddSystem<InputSystem>();
    rt.AddSystem<RenderSystem>(RenderOutput::Offscreen);
  }
  ~MenuSceneTest() override { rt.ResetScene(); }

  // A returning player's file, written before the scene loads.
  void WriteProfile(const PlayerProfileSO& p) { ASSERT_TRUE(p.Save()); }
  static PlayerProfileSO Player(int highscore, int expertHighscore) {
    PlayerProfileSO p;
    p.nickname = "ANA";
    p.dockname = "NORTH QUAY";
    p.country = "Chile";
    p.highscore = highscore;
    p.expertHighscore = expertHighscore;
    p.newAccount = false;
    return p;
  }
  void Load(const std::string& scene = "MainMenu") { ASSERT_TRUE(rt.LoadSceneNow(scene)); }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) rt.RunFrame(kFrame);
  }
  // Runs frames until `done` holds, at most `limit`; whether it came to hold.
  bool RunUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      rt.RunFrame(kFrame);
    }
    return done();
  }
  template <class T>
  T* Find(const std::string& name) {
    for (T* c : rt.scene().FindObjectsOfType<T>(true)) {
      if (c->sceneObject().name() == name) return c;
    }
    return nullptr;
  }
  PlayerProfileSO& profile() { return *Profile::instance()->profile; }
  OverlayPopupState popupState() {
    OverlayPopup* popup = FindObjectOfType<OverlayPopup>();
    return popup ? popup->currentState() : OverlayPopupState::closed;
  }
  StateView* currentView() {
    StateViewManager* svm = StateViewManager::instance();
    return svm ? svm->currentView() : nullptr;
  }
  bool ViewReady(const std::string& name) {
    StateView* v = currentView();
    return v && v->sceneObject().name() == name && v->isReady();
  }

  TempFolder data;
  Runtime rt;
  InputSystem* input = nullptr;
};

}  // namespace qs::test
