// Toggles and toggle groups: flipped by mouse, touch, keys and pad; the mark's fade; radio
// groups with and without "all off", their start-up state, and changes that tell nobody.
#include <gtest/gtest.h>

#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "support/ui_fixture.h"

namespace qs::test {
namespace {

// Ties every toggle of a test to one shared record of notifications, so a test can check the
// state, the mark and the order in which listeners were told.
class UiToggleTest : public UiTest {
 public:
  // The scene goes first: its controls still call back into the lists below as they close.
  ~UiToggleTest() override { rt.ResetScene(); }
  // The mark and the listener are attached before the toggle joins its group, so a change caused
  // by joining would be recorded as well. The listener takes the name by value because it outlives
  // this call.
  Toggle& MakeToggle(const std::string& name, glm::vec2 centre, ToggleGroup* group = nullptr) {
    auto& t = Control<Toggle>(name, centre, {200, 100});
    SceneObject& mark = Box(name + "Mark", {0, 0}, {60, 60}, &t.sceneObject().transform());
    t.graphic = mark.GetComponent<UiImage>();
    t.onValueChanged.AddListener([this, name](bool on) { heard.push_back(name + (on ? ":on" : ":off")); });
    if (group) t.SetGroup(group);
    return t;
  }
  // Needs a toggle from MakeToggle, which is what sets the graphic read here.
  float MarkAlpha(const Toggle& t) const { return t.graphic->fadeColor().a; }
  // Hands the record over and leaves it empty, so each check sees only what was told since the
  // check before it.
  std::vector<std::string> TakeHeard() { return std::exchange(heard, {}); }

  // Holds entries such as "A:off" and "C:on" in the order the listeners ran, across all toggles of
  // the test.
  std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

// One way of pressing a toggle. A plain function pointer is enough because the lambdas below
// capture nothing and get the fixture and the toggle as arguments.
struct FlipCase {
  const char* name;
  void (*flip)(UiToggleTest&, Toggle&);
};

class Flips : public UiToggleTest, public ::testing::WithParamInterface<FlipCase> {};

// Runs the same press three times: it must turn the toggle on, then off, and then do nothing once
// the toggle is not interactable.
TEST_P(Flips, EachWayOfPressingFlipsItAndTellsTheListeners) {
  Toggle& t = MakeToggle("T", {0, 0});
  Frames();
  EXPECT_FLOAT_EQ(MarkAlpha(t), 0.0f);
  GetParam().flip(*this, t);
  EXPECT_TRUE(t.isOn());
  EXPECT_EQ(TakeHeard(), (Heard{"T:on"}));
  // The state changes at once but the mark fades, so its alpha is read only after some frames.
  Frames(7);
  EXPECT_FLOAT_EQ(MarkAlpha(t), 1.0f);
  GetParam().flip(*this, t);
  EXPECT_FALSE(t.isOn());
  EXPECT_EQ(TakeHeard(), (Heard{"T:off"}));
  // The toggle is off here, so a press that still got through would show as on and leave an entry.
  t.SetInteractable(false);
  GetParam().flip(*this, t);
  EXPECT_FALSE(t.isOn());
  EXPECT_TRUE(TakeHeard().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Flips,
    ::testing::Values(FlipCase{"mouse", [](UiToggleTest& f, Toggle& t) { f.Click(t.sceneObject()); }},
                      FlipCase{"touch", [](UiToggleTest& f, Toggle& t) { f.Tap(t.sceneObject()); }},
                      FlipCase{"space",
                               [](UiToggleTest& f, Toggle& t) {
                                 // Keys and pad buttons carry no position, so the toggle has to be
                                 // selected before the press can reach it.
                                 t.Select();
                                 f.Press(KeyCode::Space);
                               }},
                      FlipCase{"pad",
                               [](UiToggleTest& f, Toggle& t) {
                                 t.Select();
                                 f.Press(JoystickButton(0));
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiToggleTest, TheRightButtonDoesNotFlipIt) {
  Toggle& t = MakeToggle("T", {0, 0});
  Click(t.sceneObject(), 1);
  EXPECT_FALSE(t.isOn());
}

TEST_F(UiToggleTest, AGroupKeepsOneOnAndTurningAnotherOnTurnsTheFirstOff) {
  ToggleGroup& group = Rect("Group", {0, 0}, {10, 10}).AddComponent<ToggleGroup>();
  Toggle& a = MakeToggle("A", {0, 300}, &group);
  Toggle& b = MakeToggle("B", {0, 0}, &group);
  Toggle& c = MakeToggle("C", {0, -300}, &group);
  Frames();
  EXPECT_TRUE(a.isOn()) << "the group starts with its first one on";
  // Listeners also hear of the toggle the group turns on by itself at the start.
  EXPECT_EQ(TakeHeard(), (Heard{"A:on"}));
  Click(c.sceneObject());
  // The old toggle reports off before the new one reports on.
  EXPECT_EQ(TakeHeard(), (Heard{"A:off", "C:on"}));
  Click(c.sceneObject());  // the last one on stays on, and nothing is told
  EXPECT_TRUE(c.isOn());
  EXPECT_TRUE(TakeHeard().empty());
  EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{&c}));
  // The silence covers both sides: B turns on and C is turned off by the group, yet neither is
  // told.
  b.SetIsOnWithoutNotify(true);
  EXPECT_TRUE(TakeHeard().empty());
  EXPECT_FALSE(c.isOn());
  EXPECT_EQ(group.GetFirstActiveToggle(), &b);
  Frames(7);
  // The marks must follow a silent change too.
  EXPECT_FLOAT_EQ(MarkAlpha(c), 0.0f);
  EXPECT_FLOAT_EQ(MarkAlpha(b), 1.0f);
}

TEST_F(UiToggleTest, AGroupThatAllowsAllOffLetsTheLastOneGo) {
  ToggleGroup& group = Rect("Group", {0, 0}, {10, 10}).AddComponent<ToggleGroup>();
  group.allowSwitchOff = true;
  Toggle& a = MakeToggle("A", {0, 300}, &group);
  Toggle& b = MakeToggle("B", {0, 0}, &group);
  Frames();
  // With all off allowed, the group does not turn its first toggle on at the start.
  EXPECT_FALSE(group.AnyTogglesOn());
  Tap(b.sceneObject());
  Tap(b.sceneObject());
  EXPECT_EQ(TakeHeard(), (Heard{"B:on", "B:off"}));
  a.SetIsOn(true);
  // Unlike SetIsOnWithoutNotify, this does tell the listeners, hence the "A:off" below.
  group.SetAllTogglesOff();
  EXPECT_EQ(TakeHeard(), (Heard{"A:on", "A:off"}));
}

TEST_F(UiToggleTest, LeavingAGroupFreesTheToggle) {
  ToggleGroup& group = Rect("Group", {0, 0}, {10, 10}).AddComponent<ToggleGroup>();
  Toggle& a = MakeToggle("A", {0, 300}, &group);
  Toggle& b = MakeToggle("B", {0, 0}, &group);
  Frames();
  a.SetGroup(nullptr);
  // A is still on from the group's start, so a group that still held it would turn it off here.
  b.SetIsOn(true);
  EXPECT_TRUE(a.isOn());
  EXPECT_TRUE(b.isOn());
  a.SetGroup(&group);  // joining with one on already: only the newcomer stays on
  EXPECT_TRUE(a.isOn());
  EXPECT_FALSE(b.isOn());
}

}  // namespace
}  // namespace qs::test
