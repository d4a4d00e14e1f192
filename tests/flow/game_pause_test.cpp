// The game's pause hook: Escape held (the input mapping's pause request, raised every frame
// it is held) while time runs opens the pause panel once (the panel stops time, so a held key
// does not open it again), does nothing while paused, opens it again after a resume if still
// held; a window that loses the focus pauses the game the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_bus.h"
#include "core/fsm.h"
#include "core/game_events.h"
#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/input_so.h"
#include "data/timetable_so.h"
#include "flow/game_manager.h"
#include "input/input_device_component.h"
#include "input/input_device_system.h"
#include "platform/content/resources.h"
#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "ui/overlay_popup.h"

namespace qs {
namespace {

class PauseTest : public ::testing::Test {
 protected:
  PauseTest() : input(rt.AddSystem<InputSystem>()) {
    status.gameScore = &score;
    status.timetable = &timetable;
    FSMTrace::SetObserver([this](const char* actor, const char* state) {
      if (std::string(actor) == "OverlayPopup") popupStates.push_back(state);
    });
    BuildScope build(rt.scene());
    SceneObject& player = NewObject("PlayerInput");
    auto& device = player.AddComponent<InputMapper::InputDeviceComponent>();
    device.supportedDevices = {Resources::Load<InputMapper::InputSO>("Input/Keyboard")};
    player.AddComponent<InputMapper::InputDeviceSystem>().idc = &device;
    gm = &NewObject("GameManager").AddComponent<GameManager>();
    gm->timetables = {&timetable};
    gm->gameStatus = &status;
    gm->skipGameCore = true;  // only the hooks, no shift
  }
  ~PauseTest() override {
    rt.ResetScene();
    FSMTrace::SetObserver({});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.RunFrame(1.0 / 60);
  }
  OverlayPopup* Popup() const { return FindObjectOfType<OverlayPopup>(); }

  GameScoreSO score;
  TimetableSO timetable;
  GameStatusSO status;
  Runtime rt;
  InputSystem& input;
  GameManager* gm = nullptr;
  std::vector<std::string> popupStates;
};

TEST_F(PauseTest, AHeldEscapeOpensThePausePanelOnceAndAgainAfterAResume) {
  Frames(2);
  input.InjectKeyDown(KeyCode::Escape);
  Frames(2);  // the request follows the frame the key was read in
  EXPECT_EQ(Time::timeScale(), 0.0f);
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Popup()->currentState(), OverlayPopupState::showPause);
  Frames(60);
  EXPECT_EQ(popupStates, (std::vector<std::string>{"showPause"})) << "nothing more while paused";
  Popup()->YesButton();  // resume, the key still held
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Frames(2);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "a key still held opens it again";
  EXPECT_EQ(popupStates, (std::vector<std::string>{"showPause", "closed", "showPause"}));
  input.InjectKeyUp(KeyCode::Escape);
  Frames(2);  // the request is read a frame late: let go before resuming
  Popup()->YesButton();
  Frames(30);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PauseTest, EscapeDoesNothingWhileTheGameIsAlreadyPaused) {
  Frames(2);
  Time::SetTimeScale(0);  // paused by something else
  input.InjectKeyDown(KeyCode::Escape);
  Frames(10);
  EXPECT_TRUE(popupStates.empty());
  EXPECT_EQ(Popup(), nullptr) << "not even made";
  input.InjectKeyUp(KeyCode::Escape);
}

TEST_F(PauseTest, ALostFocusAndThePauseRequestPauseToo) {
  Frames(2);
  input.InjectFocusLost();
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  ASSERT_NE(Popup(), nullptr);
  Popup()->YesButton();
  Frames(5);
  EXPECT_EQ(Time::timeScale(), 1.0f) << "resumed only by the player";
  EventBus::Raise(GameEvent_SetPause(false));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EventBus::Raise(GameEvent_SetPause(true));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(popupStates, (std::vector<std::string>{"showPause", "closed", "showPause"}));
  Popup()->NoButton();  // leave: this build has no main menu, so it resumes here
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace qs
