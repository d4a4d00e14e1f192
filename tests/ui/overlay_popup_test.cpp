// The overlay popup built from its template: the sequences of panels (a message over the
// loading panel, a loading panel dropping a message's callback, two messages in a row, the
// moment each callback runs), the texts through the upper-case look-up, the pause panel on
// real time while the game's time stands still (its background with it, and its clicks still
// heard), leaving to a menu this build lacks, and a new popup after a scene change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/penner_animation.h"
#include "effects/audio_instance.h"
#include "platform/audio/audio_source.h"
#include "platform/content/localization.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "ui/menu_fixture.h"
#include "ui/overlay_popup.h"

namespace qs::test {
namespace {

using States = OverlayPopupState;
using Strings = std::vector<std::string>;

class PopupTest : public MenuTest {
 public:
  PopupTest() {
    Localization::SetLocale("en-US");
    popup = OverlayPopup::instance();
  }
  float Y(const ObjRef<UiRect>& panel) const { return panel->localPosition().y; }
  // The button of a panel by its object name.
  SceneObject& ButtonOf(const char* name) const {
    SceneObject* found = nullptr;
    for (AnimatedButton* b : FindObjectsOfType<AnimatedButton>()) {
      if (b->sceneObject().name() == name) found = &b->sceneObject();
    }
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  // Sounds started by the one-shot player: their objects stay until their clip has played,
  // by game time, so while the game stands still every one of them is still there.
  int Sounds() const {
    int n = 0;
    for (AudioSource* s : FindObjectsOfType<AudioSource>()) n += s->sceneObject().name() == "TempAudio" ? 1 : 0;
    return n;
  }
  // When the button's click sound last started (real time), -1 if never.
  double LastClickSound() const {
    const auto& stamps = AudioInstance::instance()->playerClipAtPointStamp;
    auto it = stamps.find("button_click");
    return it == stamps.end() ? -1.0 : it->second;
  }
  bool RunUntil(const std::function<bool()>& done, double seconds = 1.0) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames();
    return done();
  }
  OverlayPopup* popup = nullptr;
};

TEST_F(PopupTest, IsMadeOnceFromItsTemplateClosedWithAClearBackground) {
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(OverlayPopup::instance(), popup);
  EXPECT_TRUE(popup->initialized);
  EXPECT_EQ(popup->currentState(), States::closed);
  EXPECT_FLOAT_EQ(popup->background->alpha, 0.0f);
  EXPECT_FALSE(popup->background->blocksRaycasts || popup->background->interactable);
  EXPECT_FLOAT_EQ(Y(popup->messagePopup), -325.0f);
  EXPECT_TRUE(StatesOf("OverlayPopup").empty()) << "nothing runs before the first request";
}

TEST_F(PopupTest, AMessageSlidesInWithItsTextsUpperCasedAndItsCallbackRunsOnceItHasLeft) {
  int called = 0;
  popup->ShowMessage("Welcome", "not a key, shown as it is: ça va", [&] { ++called; });
  EXPECT_EQ(popup->messageTitle->text, Localization::UpperText("Welcome"));
  EXPECT_EQ(popup->messageBody->text, "NOT A KEY, SHOWN AS IT IS: ÇA VA");
  EXPECT_FLOAT_EQ(Y(popup->messagePopup), -325.0f) << "the first request starts the slide within the call";
  Seconds(0.375);
  EXPECT_NEAR(Y(popup->messagePopup), PennerAnimation::BackEaseOut(0.5f, -325, 325, 1), 12.0f);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(Y(popup->messagePopup), 0.0f);
  EXPECT_TRUE(popup->background->blocksRaycasts) << "it swallows the pointer once the panel is in";
  EXPECT_GT(popup->background->alpha, 0.9f);

  Click(ButtonOf("CloseButton"));
  ASSERT_TRUE(RunUntil([this] { return popup->currentState() == States::closed; }));
  const uint64_t closedAt = Now();
  EXPECT_EQ(called, 0) << "not at the click";
  ASSERT_TRUE(RunUntil([&] { return called > 0; }));
  EXPECT_NEAR(static_cast<double>(Now() - closedAt), 31, 2) << "once the panel has left, 0.5 s later";
  EXPECT_FLOAT_EQ(Y(popup->messagePopup), 325.0f);
  Seconds(1);
  EXPECT_EQ(called, 1);
  EXPECT_LT(popup->background->alpha, 0.02f);
  EXPECT_FALSE(popup->background->blocksRaycasts);
}

TEST_F(PopupTest, AnErrorOverTheLoadingPanelSlidesOneOutAndTheOtherIn) {
  popup->ShowLoading();
  EXPECT_EQ(popup->loadingTitle->text, Localization::UpperText("Please wait..."));
  Seconds(1);
  EXPECT_FLOAT_EQ(Y(popup->loadingPopup), 0.0f);
  popup->ShowError("NoInternetError");
  EXPECT_EQ(popup->messageTitle->text, Localization::UpperText("Oops!"));
  EXPECT_EQ(popup->messageBody->text, Localization::UpperText("NoInternetError"));
  Seconds(0.45);
  EXPECT_GT(Y(popup->loadingPopup), 0.0f) << "the loading panel leaves upwards";
  EXPECT_FLOAT_EQ(Y(popup->messagePopup), -325.0f) << "the message waits for it";
  Seconds(0.25);
  EXPECT_FLOAT_EQ(Y(popup->loadingPopup), -325.0f) << "parked again for the message's slide";
  EXPECT_GT(Y(popup->messagePopup), -325.0f);
  Seconds(1);
  EXPECT_FLOAT_EQ(Y(popup->messagePopup), 0.0f);
  EXPECT_EQ(StatesOf("OverlayPopup"), (Strings{"loading", "showMessage"}));
}

TEST_F(PopupTest, ShowingTheLoadingPanelDropsAMessagesCallback) {
  int called = 0;
  popup->ShowMessage("Welcome", "NewUser", [&] { ++called; });
  Seconds(1);
  popup->ShowLoading();
  Seconds(2);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(popup->messageBody->text, "");
}

TEST_F(PopupTest, TwoMessagesInARowAreOnePanelWithTheSecondTextsAndCallback) {
  Strings heard;
  popup->ShowMessage("Welcome", "NewUser", [&] { heard.push_back("first"); });
  Seconds(0.3);
  popup->ShowMessage("Great!", "AccountCreated", [&] { heard.push_back("second"); });
  EXPECT_EQ(popup->messageTitle->text, Localization::UpperText("Great!"));
  Seconds(1);
  EXPECT_FLOAT_EQ(Y(popup->messagePopup), 0.0f);
  popup->CloseMessage();
  Seconds(1);
  EXPECT_EQ(heard, (Strings{"second"}));
  EXPECT_EQ(StatesOf("OverlayPopup"), (Strings{"showMessage", "closed"}));
}

TEST_F(PopupTest, AChoiceRunsItsCallbackAtTheClickBeforeThePanelLeaves) {
  Strings heard;
  popup->ShowChoose(
      "ExitMessage", [&] { heard.push_back("yes"); }, [&] { heard.push_back("no"); });
  EXPECT_EQ(popup->chooseBody->text, Localization::UpperText("ExitMessage"));
  Seconds(1);
  Click(ButtonOf("NoButton"));
  ASSERT_TRUE(RunUntil([&] { return !heard.empty(); }));
  EXPECT_EQ(heard, (Strings{"no"}));
  EXPECT_EQ(popup->currentState(), States::closed);
  EXPECT_FLOAT_EQ(Y(popup->choosePopup), 0.0f) << "run at the click, before the panel leaves";
  Seconds(1);
  popup->ShowChoose("ExitMessage");  // without callbacks: the buttons only close it
  Seconds(1);
  popup->YesButton();
  EXPECT_EQ(popup->currentState(), States::closed);
  EXPECT_EQ(heard, (Strings{"no"}));
}

TEST_F(PopupTest, CloseWhileClosedChangesNothingAndAnEmptyKeyShowsNothing) {
  popup->CloseMessage();
  Frames(3);
  EXPECT_TRUE(StatesOf("OverlayPopup").empty() || StatesOf("OverlayPopup") == (Strings{"closed"}));
  popup->ShowMessage("", "");
  EXPECT_EQ(popup->messageTitle->text, "");
  EXPECT_EQ(popup->messageBody->text, "");
}

TEST_F(PopupTest, ThePausePanelStopsTimeAndSlidesOnRealTimeWhileTheBackgroundStandsStill) {
  Frames(3);
  popup->ShowPause();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  const double gameTime = rt.clock().time;
  Seconds(1);
  EXPECT_FLOAT_EQ(Y(popup->pausePopup), 0.0f) << "slid in while the game stood still";
  EXPECT_FLOAT_EQ(popup->background->alpha, 0.0f) << "its fade follows game time";
  EXPECT_TRUE(popup->background->blocksRaycasts);
  EXPECT_EQ(rt.clock().time, gameTime);

  Click(ButtonOf("LeaveButton"));
  ASSERT_TRUE(RunUntil([this] { return popup->currentState() == States::closed; }));
  EXPECT_EQ(Time::timeScale(), 1.0f) << "the buttons set the time back first";
}

// The popup's clicks are heard while the game stands still: the one-shot player's repeat guard
// runs on real time, so a second click on a paused game is not taken for a repeat.
TEST_F(PopupTest, EveryClickIsHeardWhileTheGameStandsStill) {
  Time::SetTimeScale(0);
  std::vector<double> heard;
  for (int i = 0; i < 2; ++i) {
    popup->ShowMessage("Welcome", "NewUser");
    Seconds(1);
    Click(ButtonOf("CloseButton"));
    ASSERT_TRUE(RunUntil([this] { return popup->currentState() == States::closed; }));
    heard.push_back(LastClickSound());
    Seconds(0.8);
  }
  EXPECT_GT(heard[0], 0.0);
  EXPECT_GT(heard[1], heard[0] + 1.0) << "the second click started a sound of its own";
  EXPECT_EQ(Sounds(), 2);
  EXPECT_EQ(rt.clock().time, 0.0) << "all of it on a game clock that never moved";
}

TEST_F(PopupTest, LeavingGoesBackToTheMainMenuWithTimeRunningAgain) {
  ASSERT_TRUE(SceneRegistry::Find(OverlayPopup::MENU_SCENE));
  popup->ShowPause();
  Seconds(1);
  popup->NoButton();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Seconds(2);
  EXPECT_EQ(rt.scene().name(), OverlayPopup::MENU_SCENE);
}

TEST_F(PopupTest, ASecondPopupInTheSceneRemovesItselfAndAFreshSceneGetsItsOwn) {
  SceneObject& extra = NewObject("Extra");
  extra.AddComponent<OverlayPopup>();
  Frames(2);
  EXPECT_EQ(FindObjectsOfType<OverlayPopup>().size(), 1u);
  rt.ResetScene();
  OverlayPopup* fresh = OverlayPopup::instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->currentState(), States::closed);
  popup = fresh;
}

}  // namespace
}  // namespace qs::test
