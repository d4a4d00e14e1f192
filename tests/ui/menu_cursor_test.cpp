// The menu cursor and the wheel selector: the cursor follows the selection as keys move it
// (highlight sound, looks and animator triggers of the controls it leaves and reaches), parks
// out of sight with nothing selected, is as wide as the control only while the view asks for
// it, and turns Use into a click unless the button is busy; the wheel ignores a small
// deflection and otherwise probes towards radius x the canvas's scale, selecting what is there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/audio_instance.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/render/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_rect.h"
#include "ui/menu_cursor.h"
#include "ui/menu_fixture.h"
#include "ui/wheel_selector.h"

namespace qs::test {
namespace {

using S = ButtonAnimationState;

class CursorTest : public MenuTest {
 public:
  CursorTest() {
    AddPlayerInput();
    // Use (Return on the keyboard) clicks through the cursor alone here.
    module->submitKeys.clear();
    SceneObject& o = Rect("Cursor", {0, 0}, {10, 140});
    cursor = &o.AddComponent<MenuCursor>();
    cursor->highlightClip = AudioClips::Load("menu_highlight");
    cursor->selectClip = AudioClips::Load("button_click");
  }
  // When the one-shot player last started a clip (real time; -1 if never).
  static double Played(const std::string& clip) {
    const auto& stamps = AudioInstance::instance()->playerClipAtPointStamp;
    auto it = stamps.find(clip);
    return it == stamps.end() ? -1.0 : it->second;
  }
  MenuCursor* cursor = nullptr;
};

TEST_F(CursorTest, KeysMoveItFromControlToControlWithTheirLooksAndASoundEach) {
  AnimatedButton& top = MakeButton("Top", {0, 300});
  AnimatedButton& bottom = MakeButton("Bottom", {0, -300});
  // A clickable control that is not an animated button gets an animator trigger instead.
  auto& plain = Control<Button>("Plain", {0, -700}, {300, 120});
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("rest", nullptr);
  auto& animator = plain.sceneObject().AddComponent<Animator>();
  animator.SetController(controller);
  Frames(3);
  eventSystem->SetSelectedObject(&top.sceneObject());
  Seconds(0.5);  // every highlight sound is heard out before the next
  EXPECT_EQ(cursor->selectedTarget(), &top.sceneObject());
  EXPECT_EQ(top.animationState(), S::Select);
  const double first = Played("menu_highlight");
  EXPECT_GE(first, 0.0);
  EXPECT_EQ(cursor->transform().position(), top.transform().position());

  Press(KeyCode::DownArrow);
  Frames(3);
  EXPECT_GT(Played("menu_highlight"), first) << "a sound for each control reached";
  EXPECT_EQ(cursor->selectedTarget(), &bottom.sceneObject());
  EXPECT_EQ(top.animationState(), S::Idle);
  EXPECT_EQ(bottom.animationState(), S::Select);

  Seconds(0.6);  // the key's repeat delay has passed; the press is a new one
  Press(KeyCode::DownArrow);
  Frames(2);
  EXPECT_EQ(cursor->selectedTarget(), &plain.sceneObject());
  EXPECT_TRUE(animator.IsTriggerSet("enter"));
  EXPECT_EQ(bottom.animationState(), S::Idle);
}

TEST_F(CursorTest, UseOnAControlThatTakesNoClickMakesNoSound) {
  auto& toggle = Control<Toggle>("Toggle", {0, 0}, {300, 120});
  SceneObject& field = Box("Field", {0, 300}, {300, 120});  // no click handler
  Frames(3);
  eventSystem->SetSelectedObject(&toggle.sceneObject());
  Seconds(0.3);
  Press(KeyCode::Return);
  Frames(2);
  EXPECT_TRUE(toggle.isOn()) << "once: the standard module does not submit here as well";
  const double sound = Played("button_click");
  EXPECT_GE(sound, 0.0);
  eventSystem->SetSelectedObject(&field);
  Seconds(0.3);
  Press(KeyCode::Space);
  Frames(2);
  EXPECT_EQ(Played("button_click"), sound);
}

TEST_F(CursorTest, AClearedSelectionParksItAtOnceWithoutASound) {
  AnimatedButton& b = MakeButton("Play", {0, 0});
  Frames(3);
  eventSystem->SetSelectedObject(&b.sceneObject());
  Frames(2);
  const double sounds = Played("menu_highlight");
  Seconds(0.2);
  eventSystem->SetSelectedObject(nullptr);
  Frames();
  EXPECT_EQ(cursor->selectedTarget(), nullptr);
  EXPECT_EQ(cursor->transform().position(), glm::vec3(MenuCursor::kParkedAt, MenuCursor::kParkedAt, 0));
  EXPECT_EQ(Played("menu_highlight"), sounds);
}

TEST_F(CursorTest, ItIsAsWideAsTheControlOnlyWhileTheViewAsksForACursor) {
  StateView& wants = MakeView("Wants", false);
  wants.showCursor = true;
  StateView& not_ = MakeView("DoesNot", false);
  AnimatedButton& wide = MakeButton("Wide", {0, 0}, &wants.transform());
  AnimatedButton& other = MakeButton("Other", {0, 0}, &not_.transform());
  svm->ShowStateView(&wants);
  Frames(4);
  eventSystem->SetSelectedObject(&wide.sceneObject());
  Frames(2);
  auto& bar = static_cast<UiRect&>(cursor->transform());
  EXPECT_EQ(bar.sizeDelta(), glm::vec2(300, 140));
  svm->ShowStateView(&not_);
  Frames(6);
  eventSystem->SetSelectedObject(&other.sceneObject());
  Frames(2);
  EXPECT_EQ(bar.sizeDelta(), glm::vec2(0, 140)) << "it keeps following, at no width";
  EXPECT_EQ(cursor->selectedTarget(), &other.sceneObject());
}

TEST_F(CursorTest, UseClicksTheSelectedButtonButNotOneThatIsBusyOrDisabled) {
  AnimatedButton& b = MakeButton<TintButtonAnimation>("Play", {0, 0});
  Frames(3);
  eventSystem->SetSelectedObject(&b.sceneObject());
  Seconds(0.5);
  Press(KeyCode::Return);  // the keyboard's Use
  Frames(2);
  EXPECT_EQ(clicks.size(), 1u);
  const double sound = Played("button_click");
  EXPECT_GE(sound, 0.0);
  Seconds(0.5);
  b.buttonAnimation->ChangeState(S::Click);  // a click of its own, in the middle of its look
  for (int i = 0; i < 30 && clicks.size() < 2; ++i) Frames();
  ASSERT_EQ(b.animationState(), S::Click);
  cursor->HandleActuator(InputMapper::Actuator::Use);
  Seconds(0.5);
  b.SetEnabled(false);
  Frames(2);
  Press(KeyCode::Space);  // the keyboard's other Use key
  Seconds(0.5);
  EXPECT_EQ(clicks.size(), 2u) << "Use on a busy or disabled button clicks nothing";
  EXPECT_EQ(Played("button_click"), sound) << "and plays nothing";
}

// ------------------------------------------------------------------------------------------
// The wheel selector

// The stick is the player's Roll and Pitch, the keyboard description's horizontal and
// vertical axes (injected here as a pad's stick would set them).
class WheelTest : public CursorTest {
 public:
  WheelTest() {
    SceneObject& w = Rect("Wheel", {0, 0}, {800, 800});
    up = &MakeButton("Up", {0, 300}, &w.transform());
    right = &MakeButton("Right", {300, 0}, &w.transform());
    SceneObject& pointer = Rect("Pointer", {0, 0}, {60, 60}, &w.transform());
    wheel = &w.AddComponent<WheelSelector>();
    wheel->canvas = canvas;
    wheel->m_EventSystem = eventSystem;
    wheel->m_Raycaster = canvasObject->GetComponent<GraphicRaycaster>();
    wheel->selector = &RectOf(pointer);
    wheel->radius = 300;
  }
  AnimatedButton* up = nullptr;
  AnimatedButton* right = nullptr;
  WheelSelector* wheel = nullptr;
};

TEST_F(WheelTest, DoesNothingUntilItIsMadeInteractive) {
  input.SetInjectedAxis("Vertical", 1);
  Seconds(0.5);
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_EQ(wheel->lastInput, glm::vec3(0.0f));
}

TEST_F(WheelTest, ASmallDeflectionChangesNothing) {
  wheel->SetInteractive(true);
  input.SetInjectedAxis("Vertical", 0.45f);
  Seconds(0.5);
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_EQ(wheel->lastInput, glm::vec3(0.0f));
  EXPECT_EQ(wheel->m_PointerEventData, nullptr);
}

TEST_F(WheelTest, AFullDeflectionProbesTowardsTheRadiusAndSelectsTheButtonThere) {
  wheel->SetInteractive(true);
  input.SetInjectedAxis("Vertical", 1);
  Frames(2);
  // Radius 300 UI units at the canvas's 0.5 pixels per unit: 150 pixels up, reached at 20/s.
  const float target = 300 * canvas->transform().localScale().y;
  EXPECT_GT(wheel->lastInput.y, 0.0f);
  EXPECT_LT(wheel->lastInput.y, target * 0.7f);
  Seconds(1);
  EXPECT_NEAR(wheel->lastInput.y, target, 0.01f);
  EXPECT_NEAR(wheel->lastInput.x, 0.0f, 1e-3f);
  EXPECT_EQ(Selected(), &up->sceneObject());
  EXPECT_EQ(wheel->selectedButton.get(), up);
  ASSERT_NE(wheel->m_PointerEventData, nullptr);
  // The pointer (drawn pointing up) turns towards the probe: not at all for up.
  float z = wheel->selector->localEulerAngles().z;
  if (z > 180) z -= 360;
  EXPECT_NEAR(z, 0.0f, 0.05f);

  input.SetInjectedAxis("Vertical", 0);
  input.SetInjectedAxis("Horizontal", 1);
  Seconds(1);
  EXPECT_EQ(Selected(), &right->sceneObject());
  z = wheel->selector->localEulerAngles().z;
  if (z > 180) z -= 360;
  EXPECT_NEAR(z, -90.0f, 0.1f) << "a quarter turn clockwise, to the right";
  const glm::vec3 tip = wheel->selector->rotation() * glm::vec3(0, 1, 0);
  EXPECT_NEAR(tip.x, 1.0f, 0.01f);
  input.SetInjectedAxis("Horizontal", 0);
  input.SetInjectedAxis("Vertical", -1);
  Seconds(1);
  const glm::vec3 down = wheel->selector->rotation() * glm::vec3(0, 1, 0);
  EXPECT_NEAR(down.y, -1.0f, 0.01f) << "down points down, not mirrored up";
}

}  // namespace
}  // namespace qs::test
