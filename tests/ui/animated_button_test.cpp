// Animated buttons and their looks: a click by pointer, by key and simulated; what the view's
// readiness, the Click and Disabled looks and the control's interactable flag let through; the
// remembered selection on an early hover; each look's pictures per state (the bubble's scales,
// the tint's colours, the sprite swap's pictures, label and click sound); the menu cursor
// taking over the Select look; and the looks' clocks running while the game is paused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/fxso.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/render/sprite.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "ui/menu_cursor.h"
#include "ui/menu_fixture.h"

namespace qs::test {
namespace {

using Strings = std::vector<std::string>;
using S = ButtonAnimationState;

// x stands for the whole scale here; y and z are not compared by the tests that call this.
float ScaleOf(const AnimatedButton& b) { return b.transform().localScale().x; }

// Walks one slow click through its states, with waits long enough for each look to finish before
// the next input. The state history comes from StatesOf, the frame of a state from FrameOf, and
// the fired clicks from the fixture's clicks list.
TEST_F(MenuTest, APointerPressAndReleaseOnTheButtonIsPressThenClickAndFiresAFifthOfASecondIn) {
  AnimatedButton& b = MakeButton("Play", {0, 0});
  Frames(3);
  MoveMouse(ScreenOf(b.sceneObject()));
  Seconds(1);  // the selected swell has settled
  MouseDown();
  Seconds(0.3);  // the swell shrinks back (0.1 s) before the press look runs
  MouseUp();
  EXPECT_EQ(b.animationState(), S::Click);
  EXPECT_TRUE(clicks.empty()) << "the bubble fires 0.2 s into its click";
  // Taken in the frame of the release, where the state is already Click, so the count below
  // measures the click look alone. The loop gives up after 60 frames, so a click that fails to
  // fire ends in a failed check and not in a hang.
  const uint64_t clickedAt = Now();
  while (clicks.empty() && Now() < clickedAt + 60) Frames();
  // 0.2 s is 12 frames at 60 a second, plus one because the firing is seen a frame later; the
  // tolerance accepts 11 to 15.
  EXPECT_NEAR(static_cast<double>(Now() - clickedAt), 13, 2);
  Seconds(1);
  // Checked a full second after the firing, so a second firing from the same click would show up
  // as a second entry.
  EXPECT_EQ(clicks, (Strings{"Play"}));
  const Strings looks = StatesOf("Play");
  // The whole history is compared, so an extra state, a missing one or a changed order fails here.
  EXPECT_EQ(looks, (Strings{"Idle", "Select", "Press", "Release", "Click", "Select"}))
      << "back to Select, as the button is still selected";
  // The release and the click arrive in one frame: the Release look never runs for a click.
  EXPECT_EQ(FrameOf("Play", "Release"), FrameOf("Play", "Click"));
  // The click does not drop the selection, and that is why the history ends in Select and not in
  // Idle.
  EXPECT_EQ(Selected(), &b.sceneObject());
}

// A quick click: the pointer arrives, presses and lets go between two frames (a fast mouse; a
// scripted click). The entry's Select comes after the click in that frame and must not cut it.
TEST_F(MenuTest, AClickArrivingWithThePointerInOneFrameStillFires) {
  AnimatedButton& b = MakeButton("Play", {0, 0});
  Frames(3);
  // Injected straight into the input with no frame run in between, so the move, the press and the
  // release are all read by the first frame of the wait below.
  input.InjectMousePosition(ScreenOf(b.sceneObject()));
  input.InjectMouseButton(0, true);
  input.InjectMouseButton(0, false);
  // Long enough for the click look to fire and end, so the state read afterwards is the one the
  // button settles in.
  Seconds(1.5);
  EXPECT_EQ(clicks, (Strings{"Play"}));
  EXPECT_EQ(b.animationState(), S::Select) << "the pointer is still on it";
}

// The press lands on the button, but the pointer is at {5, 5} by the time it lets go. A click
// needs both ends on the button, so the Release look runs and nothing fires.
TEST_F(MenuTest, PressedOnTheButtonAndReleasedElsewhereIsNoClick) {
  AnimatedButton& b = MakeButton("Play", {0, 0});
  Frames(3);
  MoveMouse(ScreenOf(b.sceneObject()));
  MouseDown();
  MoveMouse({5, 5});
  MouseUp();
  Seconds(0.5);
  EXPECT_TRUE(clicks.empty());
  const Strings looks = StatesOf("Play");
  // An ASSERT, because taking the last two entries of a shorter list would step outside the
  // vector.
  ASSERT_GE(looks.size(), 4u);
  // Just the tail is compared: after Release the look goes to Idle and not to Select, since the
  // pointer has left.
  EXPECT_EQ(Strings(looks.end() - 2, looks.end()), (Strings{"Release", "Idle"}));
}

TEST_F(MenuTest, EveryPointerButtonAndATapClick) {
  for (int button : {0, 1, 2}) {
    SCOPED_TRACE(button);
    // Emptied per pass, so the count of 1 below belongs to this pointer button and not to the
    // passes before it.
    clicks.clear();
    // The heights work out at -300, 0 and 300 for buttons 0, 1 and 2. The loop removes none of the
    // earlier ones, so each needs its own spot, as does the tapped one at 600.
    AnimatedButton& b = MakeButton("B" + std::to_string(button), {0, 300.0f * static_cast<float>(button) - 300});
    Frames(3);
    Click(b.sceneObject(), button);
    Seconds(1);
    EXPECT_EQ(clicks.size(), 1u);
  }
  clicks.clear();
  AnimatedButton& tapped = MakeButton("Tapped", {0, 600});
  Frames(3);
  Tap(tapped.sceneObject());
  Seconds(1);
  EXPECT_EQ(clicks, (Strings{"Tapped"}));
}

TEST_F(MenuTest, SubmitOnTheSelectedButtonAndASimulatedClickAreClicksToo) {
  // The tint look fires as its click starts, so two frames are enough to see the result; the
  // bubble would need 0.2 s more.
  AnimatedButton& b = MakeButton<TintButtonAnimation>("Play", {0, 0});
  Frames(3);
  // Return acts on the event system's selected object, so the selection is set by hand and no
  // pointer is involved.
  eventSystem->SetSelectedObject(&b.sceneObject());
  Seconds(0.3);
  Press(KeyCode::Return);
  Frames(2);
  EXPECT_EQ(clicks, (Strings{"Play"})) << "the tint look fires as its click starts";
  Seconds(0.5);
  // A button is not clickable while its Click look runs. Half a second has let the first click
  // end; without that the simulated one would be ignored.
  ASSERT_TRUE(b.isClickable());
  EXPECT_TRUE(eventSystem->SimulateClick(&b.sceneObject()));
  Frames(2);
  EXPECT_EQ(clicks.size(), 2u);
}

// The state check comes right after the first click, to prove that the later ones really arrive
// during its animation. One comes by pointer and one is simulated, as both routes have to be held
// back.
TEST_F(MenuTest, ASecondClickDuringTheClickAnimationIsIgnored) {
  AnimatedButton& b = MakeButton("Play", {0, 0});
  Frames(3);
  Click(b.sceneObject());
  ASSERT_EQ(b.animationState(), S::Click);
  EXPECT_FALSE(b.isClickable());
  Click(b.sceneObject());
  eventSystem->SimulateClick(&b.sceneObject());
  // Long enough for a wrongly accepted second click to play out and fire as well.
  Seconds(1.5);
  EXPECT_EQ(clicks, (Strings{"Play"}));
}

// The interactable flag holds back the action, not the state machine: Press and Click still appear
// in the history while the clicks list stays empty.
TEST_F(MenuTest, ANotInteractableButtonShowsPressAndClickButRunsNothing) {
  AnimatedButton& b = MakeButton("Play", {0, 0});
  b.SetInteractable(false);
  Frames(3);
  Click(b.sceneObject());
  Seconds(1.2);
  EXPECT_TRUE(clicks.empty());
  const Strings looks = StatesOf("Play");
  // Looks for the state anywhere in the history; the order is covered by the first test.
  EXPECT_NE(std::find(looks.begin(), looks.end(), "Press"), looks.end());
  EXPECT_NE(std::find(looks.begin(), looks.end(), "Click"), looks.end());
}

TEST_F(MenuTest, ADisabledLookStopsItsMachineAndIgnoresThePointerUntilEnabled) {
  AnimatedButton& b = MakeButton("Play", {0, 0});
  Frames(3);
  MoveMouse(ScreenOf(b.sceneObject()));
  // The swell must be complete before disabling, so that the drop from 1.0 to 0.75 below can be
  // put down to the look leaving Select.
  Seconds(0.6);
  ASSERT_EQ(b.animationState(), S::Select);
  const float swollen = ScaleOf(b);
  EXPECT_NEAR(swollen, 1.0f, 1e-4f);
  b.SetEnabled(false);
  // Disabling does not cut the look off at its current scale: the shrink of 0.1 s still runs, and
  // 0.3 s leaves room for it.
  Seconds(0.3);
  EXPECT_EQ(b.animationState(), S::Disabled);
  EXPECT_NEAR(ScaleOf(b), 0.75f, 1e-4f) << "the selected look shrank back before the loop stopped";
  // The pointer has not moved off the button, so this pair would be a click if the look were
  // enabled.
  MouseDown();
  MouseUp();
  Seconds(1);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(b.animationState(), S::Disabled);
  b.SetEnabled(true);
  Frames(3);
  // Idle although the pointer still rests on the button: enabling restarts the look and does not
  // bring the earlier Select back.
  EXPECT_EQ(b.animationState(), S::Idle);
  Click(b.sceneObject());
  Seconds(1);
  EXPECT_EQ(clicks, (Strings{"Play"}));
}

TEST_F(MenuTest, InsideAViewThatIsNotReadyThePointerOnlyMarksTheRememberedSelection) {
  // With 1.0 the view is still not ready after three frames, but is after a further 1.2 s. The
  // next test passes 0.2 and waits 0.5 s to start with a ready view.
  StateView& view = MakeView("Menu", true, 1.0f);
  AnimatedButton& b = MakeButton("Play", {0, 0}, &view.transform());
  svm->ShowStateView(&view);
  Frames(3);
  ASSERT_FALSE(view.isReady());
  MoveMouse(ScreenOf(b.sceneObject()));  // the fade group does not block hits yet... or does it
  // A hover during this time is noted in the view while the event system's selection stays empty.
  // The check at the end shows the note being turned into a real selection without the pointer
  // moving again.
  EXPECT_EQ(view.m_PreviouslySelected.get(), &b.sceneObject());
  EXPECT_EQ(Selected(), nullptr);
  MouseDown();
  MouseUp();
  // The exact state is left open; what matters is that the press and release did not reach the
  // look.
  EXPECT_NE(b.animationState(), S::Press);
  EXPECT_NE(b.animationState(), S::Click);
  Seconds(1.2);
  ASSERT_TRUE(view.isReady());
  EXPECT_EQ(Selected(), &b.sceneObject()) << "selected once the view became ready";
  EXPECT_TRUE(clicks.empty());
}

TEST_F(MenuTest, LeavingAButtonInAReadyViewForgetsItAsTheRememberedSelection) {
  StateView& view = MakeView("Menu", true, 0.2f);
  AnimatedButton& b = MakeButton("Play", {0, 0}, &view.transform());
  svm->ShowStateView(&view);
  Seconds(0.5);
  MoveMouse(ScreenOf(b.sceneObject()));
  EXPECT_EQ(Selected(), &b.sceneObject());
  // Set by hand, so that the null check below proves that leaving the button clears the field,
  // whatever the hover itself had stored.
  view.m_PreviouslySelected = &b.sceneObject();
  MoveMouse({5, 5});
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_EQ(view.m_PreviouslySelected.get(), nullptr);
  Frames(2);
  EXPECT_EQ(b.animationState(), S::Idle);
}

// ------------------------------------------------------------------------------------------
// The looks

TEST_F(MenuTest, TheBubbleRestsAtThreeQuartersSwellsWhenSelectedAndSinksTwiceScaledWhenPressed) {
  // Follows the scale through rest, swell, press and click. The waits matter, since a press first
  // lets the swell shrink and then sinks.
  AnimatedButton& b = MakeButton("Play", {0, 0});
  Frames(2);
  EXPECT_FLOAT_EQ(ScaleOf(b), 0.75f);
  MoveMouse(ScreenOf(b.sceneObject()));
  // Short on purpose: the swell has begun but need not be finished, so the check asks just for
  // more than the rest scale.
  Seconds(0.1);
  EXPECT_GT(ScaleOf(b), 0.75f);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(ScaleOf(b), 1.0f);
  MouseDown();
  Seconds(0.3);  // the swell shrinks back (0.1 s), then the press sinks (0.1 s)
  // The rest scale enters twice: 0.75 * 0.9 * 0.75 = 0.50625, not the 0.675 that a single factor
  // would give.
  EXPECT_NEAR(ScaleOf(b), 0.75f * 0.9f * 0.75f, 1e-4f);
  MouseUp();
  Frames(3);
  // 0.9 of rest is 0.675, which leaves the wobble room to stay below 0.75 in these first frames.
  EXPECT_LT(ScaleOf(b), 0.75f) << "the click wobbles around 0.9 of rest at first";
  Seconds(2);
  EXPECT_NEAR(ScaleOf(b), 1.0f, 1e-4f) << "back to the selected swell";
}

TEST_F(MenuTest, TheTintFadesToTheColoursOfTheButtonsSettings) {
  AnimatedButton& b = MakeButton<TintButtonAnimation>("Play", {0, 0});
  b.colors.normalColor = Color(1, 1, 1, 1);
  b.colors.highlightedColor = Color(1, 0, 0, 1);
  b.colors.pressedColor = Color(0, 0, 1, 1);
  b.colors.fadeDuration = 0.2f;
  Seconds(0.5);  // the first Idle fade has run
  auto* graphic = b.targetGraphic.get();
  ASSERT_NE(graphic, nullptr);
  MoveMouse(ScreenOf(b.sceneObject()));
  // A fade of 0.2 s takes about 12 frames. White to red takes green from 1 to 0, so after 7 frames
  // a straight fade would leave it near 0.42, well inside the bounds below.
  Frames(7);
  EXPECT_GT(graphic->color.g, 0.3f) << "halfway there";
  EXPECT_LT(graphic->color.g, 0.8f);
  Seconds(0.3);
  EXPECT_EQ(graphic->color, Color(1, 0, 0, 1));
  MouseDown();
  Seconds(0.3);
  EXPECT_EQ(graphic->color, Color(0, 0, 1, 1));
  // The pointer leaves before the release, so this is no click and the colour goes back to
  // normalColor, not to highlightedColor.
  MoveMouse({5, 5});
  MouseUp();
  Seconds(0.3);
  EXPECT_EQ(graphic->color, Color(1, 1, 1, 1)) << "released elsewhere: Release goes to Idle's fade";
}

TEST_F(MenuTest, TheSpriteSwapShowsItsPicturesSinksItsLabelAndSoundsWhenPressed) {
  // Built by hand and not with MakeButton, so that the look has its pictures, offset and effect
  // before the AnimatedButton is added.
  SceneObject& o = Box("Play", {0, 0}, {300, 120});
  SceneObject& caption = Rect("Caption", {0, 10}, {280, 100}, &o.transform());
  caption.AddComponent<TextLabel>().text = "PLAY";
  auto& look = o.AddComponent<SpriteSwapButtonAnimation>();
  look.releasedImage = Sprites::Solid(Color(1, 0, 0, 1));
  look.pressedImage = Sprites::Solid(Color(0, 1, 0, 1));
  look.innerTextPressedOffset = 6;
  FXSO click;
  click.sfxList = {AudioClips::Load("button_click")};
  // The look refers to this local object, so it has to stay in scope through the press below.
  look.buttonClickFX = &click;
  auto& b = o.AddComponent<AnimatedButton>();
  Frames(3);
  auto* image = o.GetComponent<UiImage>();
  EXPECT_EQ(image->sprite, look.releasedImage);
  // Read after the look has started and not assumed. The look keeps the same height in
  // innerTextVerticalPivot and returns the label to it on release.
  const float rest = caption.transform().localPosition().y;
  EXPECT_FLOAT_EQ(look.innerTextVerticalPivot, rest);
  // The sound shows itself as a new AudioSource. Comparing with the count before the press keeps
  // the test independent of sources that already exist.
  const size_t soundsBefore = FindObjectsOfType<AudioSource>().size();
  MoveMouse(ScreenOf(o));
  MouseDown();
  Frames(2);
  EXPECT_EQ(image->sprite, look.pressedImage);
  EXPECT_FLOAT_EQ(caption.transform().localPosition().y, rest - 6);
  EXPECT_GT(FindObjectsOfType<AudioSource>().size(), soundsBefore) << "the press raised the click effect";
  MouseUp();
  Frames(3);
  EXPECT_EQ(image->sprite, look.releasedImage);
  EXPECT_FLOAT_EQ(caption.transform().localPosition().y, rest);
  EXPECT_EQ(b.animationState(), S::Select);
}

TEST_F(MenuTest, TheLooksRunAndFireWhileTheGameIsPaused) {
  AnimatedButton& bubble = MakeButton("Bubble", {0, 300});
  AnimatedButton& tint = MakeButton<TintButtonAnimation>("Tint", {0, -300});
  Frames(3);
  // Set after the buttons have had their first frames; from here on the looks can move only on
  // time that ignores the scale.
  Time::SetTimeScale(0);
  Click(bubble.sceneObject());
  Click(tint.sceneObject());
  Seconds(1.2);
  // The bubble was clicked first, yet the tint comes first: it fires as its click starts, the
  // bubble 0.2 s into its own.
  EXPECT_EQ(clicks, (Strings{"Tint", "Bubble"}));
  // The pointer went on to the other button, so the bubble has nothing to return to but Idle.
  EXPECT_EQ(bubble.animationState(), S::Idle);
  EXPECT_NE(tint.animationState(), S::Click);
}

// ------------------------------------------------------------------------------------------
// With a menu cursor

class ButtonCursorTest : public MenuTest {
 public:
  // The cursor is built with the fixture, so it is already in the scene when a test adds its
  // button.
  ButtonCursorTest() {
    SceneObject& o = Rect("Cursor", {0, 0}, {10, 140});
    cursor = &o.AddComponent<MenuCursor>();
  }
  MenuCursor* cursor = nullptr;
};

TEST_F(ButtonCursorTest, AHoverSelectsAtOnceButTheLookFollowsOnTheCursorsNextFrame) {
  AnimatedButton& b = MakeButton("Play", {0, 0});
  Frames(3);
  // Injected directly and followed by exactly one frame, so that the frame numbers below can be
  // compared exactly.
  input.InjectMousePosition(ScreenOf(b.sceneObject()));
  Frames();
  EXPECT_EQ(Selected(), &b.sceneObject());
  const uint64_t selectedAt = FrameOf("Play", "Select");
  EXPECT_EQ(selectedAt, Now()) << "the cursor's update follows the event system's in the same frame";
  EXPECT_EQ(cursor->selectedTarget(), &b.sceneObject());
  MoveMouse({5, 5});
  Frames();
  EXPECT_EQ(b.animationState(), S::Idle) << "the cursor moved the look back as the selection left";
  // With nothing selected the cursor waits at its parking place, whatever x the button had.
  EXPECT_FLOAT_EQ(cursor->transform().position().x, MenuCursor::kParkedAt);
}

// With a cursor in the scene, selection alone moves the look, even out of Disabled. Without one, a
// disabled look stayed in Disabled under the pointer, as tested above.
TEST_F(ButtonCursorTest, SelectingADisabledButtonMovesItsLookToSelect) {
  AnimatedButton& b = MakeButton("Play", {0, 0});
  Frames(3);
  b.SetEnabled(false);
  Frames(2);
  eventSystem->SetSelectedObject(&b.sceneObject());
  Frames(3);
  EXPECT_EQ(b.animationState(), S::Select);
}

}  // namespace
}  // namespace qs::test
