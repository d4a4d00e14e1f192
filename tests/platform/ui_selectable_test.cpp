// Selectable controls: the colour of each state faded over its time on the unscaled clock,
// navigation by keys and by pad (automatic, explicit, none, wrap-around, repeat), Tab order,
// submit and cancel by keys and pad buttons.
#include <gtest/gtest.h>

#include "platform/loop/clock.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "support/ui_fixture.h"

namespace qs::test {
namespace {

using Events = std::vector<std::string>;

// The colours differ from state to state, so the tint alone tells which state a button shows. Time
// is counted in frames of 1/60 s: the 0.1 s fade takes 6 of them, and the frame counts in the
// tests below rest on that.
class UiSelectableTest : public UiTest {
 public:
  Button& MakeButton(const std::string& name, glm::vec2 centre) {
    auto& b = Control<Button>(name, centre, {200, 100});
    b.colors.normalColor = Color(1, 1, 1, 1);
    b.colors.highlightedColor = Color(1, 0, 0, 1);
    b.colors.pressedColor = Color(0, 1, 0, 1);
    b.colors.selectedColor = Color(0, 0, 1, 1);
    b.colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    b.colors.fadeDuration = 0.1f;
    return b;
  }
  // The tint of the state alone. The graphic's own color is kept apart from it, and the two meet
  // only in drawnColor().
  static Color Shown(const Button& b) { return b.targetGraphic->fadeColor(); }
};

// The tolerance absorbs rounding but not a missed frame: one of the 6 steps of a fade from 1 to 0
// moves a channel by about 0.17.
void ExpectColor(const Color& actual, const Color& expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 0.02f) << what;
  EXPECT_NEAR(actual.g, expected.g, 0.02f) << what;
  EXPECT_NEAR(actual.b, expected.b, 0.02f) << what;
  EXPECT_NEAR(actual.a, expected.a, 0.02f) << what;
}

struct StateCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table can capture nothing. They get the
  // fixture as an argument and can use only its public members.
  void (*enter)(UiSelectableTest&, Button&);
  SelectionState state;
  Color color;
};

class States : public UiSelectableTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(States, EachStateFadesToItsColourOverTheFadeTime) {
  const StateCase& c = GetParam();
  Button& b = MakeButton("B", {0, 0});
  Frames();
  ExpectColor(Shown(b), Color::white, "normal at first");
  c.enter(*this, b);
  EXPECT_EQ(b.currentSelectionState(), c.state);
  // Two frames into the 0.1 s fade (the frame of the change may have taken a step too).
  Frames(2);
  // Progress has to be read from a channel that the state changes, or the division would be by
  // zero. Highlighted keeps red at 1 like the white it starts from, so green is used there: a
  // green of 0.67 gives (0.67 - 1) / (0 - 1) = 0.33.
  const Color shown = Shown(b);
  const float progress = c.color.r != 1 ? (shown.r - 1) / (c.color.r - 1) : (shown.g - 1) / (c.color.g - 1);
  // Two of six steps give 0.33 and three give 0.5, so both timings pass, while a colour that jumps
  // or has not begun to move fails.
  EXPECT_GE(progress, 0.3f);
  EXPECT_LE(progress, 0.55f);
  // With the two frames above this makes at least seven, one more than the fade needs.
  Frames(5);
  ExpectColor(Shown(b), c.color, "at the end");
}

INSTANTIATE_TEST_SUITE_P(
    All, States,
    ::testing::Values(StateCase{"highlighted",
                                [](UiSelectableTest& t, Button& b) { t.MoveMouse(t.ScreenOf(b.sceneObject())); },
                                SelectionState::Highlighted, Color(1, 0, 0, 1)},
                      StateCase{"pressed",
                                [](UiSelectableTest& t, Button& b) {
                                  // The touch is not ended, so the button stays pressed while the
                                  // fade is measured.
                                  t.input.InjectTouch(0, t.ScreenOf(b.sceneObject()), TouchPhase::Began);
                                  t.Frames();
                                },
                                SelectionState::Pressed, Color(0, 1, 0, 1)},
                      StateCase{"selected", [](UiSelectableTest&, Button& b) { b.Select(); }, SelectionState::Selected,
                                Color(0, 0, 1, 1)},
                      StateCase{"disabled", [](UiSelectableTest&, Button& b) { b.SetInteractable(false); },
                                SelectionState::Disabled, Color(0.5f, 0.5f, 0.5f, 0.5f)},
                      StateCase{"disabled_by_a_fade_group",
                                [](UiSelectableTest& t, Button& b) {
                                  // The button's own interactable flag stays on here; the group
                                  // alone disables it. The frame that follows lets the button take
                                  // notice before its state is checked.
                                  b.sceneObject().AddComponent<CanvasGroup>().interactable = false;
                                  t.Frames(1);
                                },
                                SelectionState::Disabled, Color(0.5f, 0.5f, 0.5f, 0.5f)}),
    [](const auto& info) { return std::string(info.param.name); });

// Colour and alpha fade side by side, each with its own length and clock. Three frames are half of
// 0.1 s, so the colour reaches 0.5. Three more finish it, and are a quarter of the 0.2 s alpha
// fade, so alpha stands at 0.75.
TEST_F(UiSelectableTest, ACrossFadeReachesItsColourInItsTime) {
  UiImage& image = *Box("I", {0, 0}, {10, 10}).GetComponent<UiImage>();
  image.CrossFadeColor(Color(0, 0, 0, 0), 0.1f, true, false);  // the colour only
  Frames(3);
  ExpectColor(image.fadeColor(), Color(0.5f, 0.5f, 0.5f, 1), "half way");
  image.CrossFadeAlpha(0, 0.2f, true);  // the alpha on its own, the colour fade goes on
  Frames(3);
  ExpectColor(image.fadeColor(), Color(0, 0, 0, 0.75f), "colour done, alpha a quarter");
  Time::SetTimeScale(0.5f);
  // This takes over from the unfinished alpha fade at the value it has reached. Six frames are 0.1
  // s of real time but 0.05 s at half speed, so alpha covers half the way from 0.75 to 1: 0.875.
  image.CrossFadeAlpha(1, 0.1f, false);  // on the scaled clock: half way in 0.1 s
  Frames(6);
  Time::SetTimeScale(1);
  ExpectColor(image.fadeColor(), Color(0, 0, 0, 0.875f), "scaled");
}

TEST_F(UiSelectableTest, FadesRunWhileTheGameIsPaused) {
  Button& b = MakeButton("B", {0, 0});
  Time::SetTimeScale(0);
  b.Select();
  Frames(7);
  // The time scale is a static setting, so it is put back to 1 before the check.
  Time::SetTimeScale(1);
  ExpectColor(Shown(b), Color(0, 0, 1, 1), "selected while paused");
}

// The drawn colour is authored times state colour times multiplier. Green: 0.5 * 0.25 * 2 = 0.25;
// alpha: 1 * 0.5 * 2 = 1. The authored colour must come out unchanged, or the next state would
// tint an already tinted value.
TEST_F(UiSelectableTest, TheAuthoredColourStaysAndTheStateTintsOnTopOfIt) {
  Button& b = MakeButton("B", {0, 0});
  b.targetGraphic->color = Color(0.5f, 0.5f, 0.5f, 1);
  b.colors.colorMultiplier = 2;
  b.colors.highlightedColor = Color(0.5f, 0.25f, 0.5f, 0.5f);
  MoveMouse(ScreenOf(b.sceneObject()));
  Frames(10);
  ExpectColor(b.targetGraphic->color, Color(0.5f, 0.5f, 0.5f, 1), "authored");
  ExpectColor(b.targetGraphic->drawnColor(), Color(0.5f, 0.25f, 0.5f, 1), "drawn");
}

// A 3 x 3 grid of buttons, 300 units apart, named by row and column ("B11" in the centre).
class Grid : public UiSelectableTest {
 protected:
  Grid() {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        // Row 0 is the top one, as y grows upwards: B00 lies at (-300, 300) and B22 at (300,
        // -300). The buttons are made row by row, and the Tab test relies on that order.
        cell[r][c] = &MakeButton("B" + std::to_string(r) + std::to_string(c), {(c - 1) * 300.0f, (1 - r) * 300.0f});
      }
    }
    Frames();
  }
  std::string SelectedName() const { return Selected() ? Selected()->name() : "none"; }
  // A key press, then a pause longer than the time between two moves.
  void Nav(KeyCode key) {
    Press(key);
    Frames(6);
  }
  // Holds the pad's stick in a direction for `frames` frames, then lets go.
  void Stick(glm::vec2 d, int frames) {
    // An injected axis keeps its value until it is set again, hence the return to zero. The frame
    // after it lets the release be seen, so the next push counts as a new move and not as a held
    // one.
    input.SetInjectedAxis("Horizontal", d.x);
    input.SetInjectedAxis("Vertical", d.y);
    Frames(frames);
    input.SetInjectedAxis("Horizontal", 0);
    input.SetInjectedAxis("Vertical", 0);
    Frames();
  }
  Button* cell[3][3] = {};
};

struct MoveCase {
  const char* name;
  KeyCode key;
  glm::vec2 stick;
  const char* expected;
};

class Moves : public Grid, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, KeysAndThePadMoveToTheNeighbourInThatDirection) {
  const MoveCase& c = GetParam();
  cell[1][1]->Select();
  Nav(c.key);
  EXPECT_EQ(SelectedName(), c.expected) << "key";
  // Back to the centre, so that the pad starts from the same place as the key did.
  cell[1][1]->Select();
  Stick(c.stick, 1);
  EXPECT_EQ(SelectedName(), c.expected) << "pad";
}

INSTANTIATE_TEST_SUITE_P(Directions, Moves,
                         ::testing::Values(MoveCase{"up", KeyCode::UpArrow, {0, 1}, "B01"},
                                           MoveCase{"down", KeyCode::DownArrow, {0, -1}, "B21"},
                                           MoveCase{"left", KeyCode::LeftArrow, {-1, 0}, "B10"},
                                           MoveCase{"right", KeyCode::RightArrow, {1, 0}, "B12"},
                                           MoveCase{"wasd", KeyCode::D, {0.9f, 0.2f}, "B12"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A push moves at once, then waits 0.5 s before it repeats. The axis is set directly from here on,
// because Stick() would let go after its frames. Counted from the first move, 25 frames are 0.42 s
// and 31 are 0.52 s, so exactly one repeat is due.
TEST_F(Grid, AWeakStickDoesNotMoveAndAHeldOneRepeatsAfterTheDelay) {
  cell[1][0]->Select();
  Stick({0.5f, 0}, 1);  // inside the dead zone of moves
  EXPECT_EQ(SelectedName(), "B10");
  input.SetInjectedAxis("Horizontal", 1);
  Frames(1);
  EXPECT_EQ(SelectedName(), "B11");
  Frames(25);  // 0.42 s: still waiting for the repeat
  EXPECT_EQ(SelectedName(), "B11");
  Frames(6);  // past 0.5 s
  EXPECT_EQ(SelectedName(), "B12");
  input.SetInjectedAxis("Horizontal", 0);
}

// B11 is off and B10 has mode None, so neither can be reached. From B12 at (300, 0), B01 at (0,
// 300) and B21 at (0, -300) are then equally near on the left. Mode None does not keep B10 from
// being selected by code.
TEST_F(Grid, MovesSkipControlsThatAreOffOrOutOfNavigationAndStopAtTheEdge) {
  cell[1][1]->SetInteractable(false);
  cell[1][0]->Select();
  Nav(KeyCode::RightArrow);
  EXPECT_EQ(SelectedName(), "B12");
  cell[1][0]->navigation.mode = Navigation::Mode::None;
  cell[1][2]->Select();
  Nav(KeyCode::LeftArrow);           // the nearest left is off, the one after takes no part: the
  EXPECT_EQ(SelectedName(), "B01");  // nearest that does lies diagonally (the upper one wins ties)
  cell[0][0]->Select();
  Nav(KeyCode::UpArrow);
  EXPECT_EQ(SelectedName(), "B00");
}

// Nothing lies to the right of B12, so the move wraps to the far end of the same row. Explicit
// mode then sends B10 to B22, which is not even in its row, and Vertical mode ignores the left key
// but still obeys the up key.
TEST_F(Grid, WrapAroundAndExplicitNeighbours) {
  cell[1][2]->navigation.wrapAround = true;
  cell[1][2]->Select();
  Nav(KeyCode::RightArrow);
  EXPECT_EQ(SelectedName(), "B10");
  cell[1][0]->navigation.mode = Navigation::Mode::Explicit;
  cell[1][0]->navigation.selectOnRight = cell[2][2];
  Nav(KeyCode::RightArrow);
  EXPECT_EQ(SelectedName(), "B22");
  cell[2][2]->navigation.mode = Navigation::Mode::Vertical;
  Nav(KeyCode::LeftArrow);
  EXPECT_EQ(SelectedName(), "B22");
  Nav(KeyCode::UpArrow);
  EXPECT_EQ(SelectedName(), "B12");
}

TEST_F(Grid, NavigationStaysOnTheSelectionsOwnCanvas) {
  SceneObject& other = rt.scene().CreateObject<UiRect>("OtherCanvas");
  other.AddComponent<Canvas>().sortingOrder = 1;
  // One grid step to the right of B12, where it would be the next neighbour if moves could cross
  // canvases.
  MakeButton("Elsewhere", {600, 0}).sceneObject().transform().SetParent(&other.transform(), false);
  Frames();
  cell[1][2]->Select();
  Nav(KeyCode::RightArrow);
  EXPECT_EQ(SelectedName(), "B12");
}

TEST_F(Grid, TabWalksInHierarchyOrderAndShiftTabBack) {
  cell[0][2]->Select();
  Nav(KeyCode::Tab);
  EXPECT_EQ(SelectedName(), "B10");
  // Shift is held down over both presses, which go back from B10 to B02 and on to B01.
  input.InjectKeyDown(KeyCode::LeftShift);
  Press(KeyCode::Tab);
  Press(KeyCode::Tab);
  input.InjectKeyUp(KeyCode::LeftShift);
  EXPECT_EQ(SelectedName(), "B01");
  cell[2][2]->Select();
  Nav(KeyCode::Tab);
  EXPECT_EQ(SelectedName(), "B00");  // round to the first
  eventSystem->SetSelectedObject(nullptr);
  Nav(KeyCode::Tab);
  EXPECT_EQ(SelectedName(), "B00");
}

// A move with no selection and no starting control does nothing. Once firstSelectedObject is set,
// the same key selects that control.
TEST_F(Grid, TheFirstMoveWithNothingSelectedPicksTheStartingControl) {
  Nav(KeyCode::DownArrow);
  EXPECT_EQ(SelectedName(), "none");
  eventSystem->firstSelectedObject = &cell[2][0]->sceneObject();
  Nav(KeyCode::DownArrow);
  EXPECT_EQ(SelectedName(), "B20");
}

struct SubmitCase {
  const char* name;
  KeyCode key;
  const char* event;
};

class SubmitKeys : public UiSelectableTest, public ::testing::WithParamInterface<SubmitCase> {};

TEST_P(SubmitKeys, GoToTheSelectedControlOnly) {
  const SubmitCase& c = GetParam();
  Button& a = MakeButton("A", {0, 200});
  Button& b = MakeButton("B", {0, -200});
  Listen(a.sceneObject());
  Listen(b.sceneObject());
  Press(c.key);
  EXPECT_TRUE(TakeEvents().empty()) << "nothing selected";
  b.Select();
  // Selecting may raise events of its own; they are thrown away so that the list compared below
  // holds only what the key caused.
  TakeEvents();
  Press(c.key);
  EXPECT_EQ(TakeEvents(), (Events{std::string("B:") + c.event}));
}

INSTANTIATE_TEST_SUITE_P(Keys, SubmitKeys,
                         ::testing::Values(SubmitCase{"return", KeyCode::Return, "submit"},
                                           SubmitCase{"space", KeyCode::Space, "submit"},
                                           SubmitCase{"keypad_enter", KeyCode::KeypadEnter, "submit"},
                                           SubmitCase{"pad_a", JoystickButton(0), "submit"},
                                           SubmitCase{"escape", KeyCode::Escape, "cancel"},
                                           SubmitCase{"pad_b", JoystickButton(1), "cancel"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Return stays down for 14 frames, yet there is one click, and the pressed colour goes back to the
// selected one by itself: its length follows the fade time and not the key.
TEST_F(UiSelectableTest, SubmitClicksAButtonAndShowsThePressedColourForOneFade) {
  Button& b = MakeButton("B", {0, 0});
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  b.Select();
  Frames(10);
  input.InjectKeyDown(KeyCode::Return);
  Frames(7);
  EXPECT_EQ(clicks, 1);
  ExpectColor(Shown(b), Color(0, 1, 0, 1), "pressed");
  Frames(7);
  ExpectColor(Shown(b), Color(0, 0, 1, 1), "selected again");
  input.InjectKeyUp(KeyCode::Return);
  // The button's own flag is on, so only the group added next can be what stops the click.
  b.SetInteractable(true);
  b.sceneObject().AddComponent<CanvasGroup>().interactable = false;
  Frames();
  b.Select();
  Press(KeyCode::Return);
  EXPECT_EQ(clicks, 1);  // a locked view's button does nothing
}

// The click also selects the button. Mouse button 1 leaves the count at 1, and a tap raises it to
// 2 just as the primary button would.
TEST_F(UiSelectableTest, APrimaryClickOrATapClicksAButtonAndOtherButtonsDoNot) {
  Button& b = MakeButton("B", {0, 0});
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  Click(b.sceneObject());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Selected(), &b.sceneObject());
  Click(b.sceneObject(), 1);
  EXPECT_EQ(clicks, 1);
  Tap(b.sceneObject());
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace qs::test
