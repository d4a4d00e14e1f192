/*
 * Keeps a highlight bar on the event system's selected object. Update() compares that selection
 * with selectedTarget_ frame by frame; a difference goes through MoveToTarget(), which tells the
 * old control it was left, moves and sizes the bar, and tells the new one it was reached. The Use
 * actuator clicks selectedTarget_, so it acts on the control the bar last reached.
 */
#include "ui/menu_cursor.h"

#include <vector>

#include "core/singleton.h"
#include "effects/audio_instance.h"
#include "platform/loop/runtime.h"
#include "platform/render/animator.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_rect.h"
#include "ui/animated_button.h"
#include "ui/button_animation.h"
#include "ui/state_view.h"
#include "ui/state_view_manager.h"

namespace qs {
namespace {

void TriggerAnimators(SceneObject& root, const char* trigger) {
  std::vector<Animator*> animators;
  root.GetComponentsInChildren(animators);
  for (Animator* a : animators) {
    if (a->isActiveAndEnabled()) a->SetTrigger(trigger);
  }
}

}  // namespace

MenuCursor* MenuCursor::instance() {
  ObjRef<MenuCursor>& remembered = RememberedInstance<MenuCursor>();
  // A destroyed cursor leaves the reference empty, so the next call searches again; a search that
  // finds nothing returns null and is repeated next time.
  if (!remembered) remembered = FindObjectOfType<MenuCursor>();
  return remembered.get();
}

void MenuCursor::Awake() {
  rt = dynamic_cast<UiRect*>(&transform());
  RememberedInstance<MenuCursor>() = this;
  MoveToTarget(nullptr);
}

void MenuCursor::PlaySelectSound() {
  if (selectClip) AudioInstance::PlayClipAtPoint(selectClip, glm::vec3(0.0f));
}

void MenuCursor::Start() { SetInteractive(true); }

void MenuCursor::HandleActuator(InputMapper::Actuator actuator) {
  if (actuator == InputMapper::Actuator::Use) ClickCurrentButton();
}

void MenuCursor::Update() {
  EventSystem* es = EventSystem::current();
  SceneObject* selection = es ? es->currentSelectedObject() : nullptr;
  if (selectedTarget_.get() != selection) {
    MoveToTarget(selection);
    if (!selection) return;
  }
  SceneObject* target = selectedTarget_.get();
  // Reached when the selection is empty as well, for example after the selected object was
  // destroyed. There is no previous control to notify then, so the call just keeps the bar parked,
  // without a sound.
  if (!target) {
    MoveToTarget(nullptr);
    return;
  }
  transform().SetPosition(target->transform().position());  // follows a moving control
}

void MenuCursor::MoveToTarget(SceneObject* target) {
  if (SceneObject* previous = selectedTarget_.get()) {
    TriggerAnimators(*previous, "exit");
    // A look in the middle of a click drops this request; its EndClick() later picks the state
    // from the selection at that time.
    if (auto* look = previous->GetComponent<ButtonAnimation>()) look->ChangeState(ButtonAnimationState::Idle);
  }
  selectedTarget_ = target;
  if (!target) {
    transform().SetPosition({kParkedAt, kParkedAt, 0.0f});
    return;
  }
  if (highlightClip) AudioInstance::PlayClipAtPoint(highlightClip, glm::vec3(0.0f));
  transform().SetPosition(target->transform().position());
  CheckVisibility(target);
  if (auto* button = target->GetComponent<AnimatedButton>()) {
    button->Select();
  } else if (target->GetComponent<IPointerClickHandler>()) {
    TriggerAnimators(*target, "enter");
  }
}

void MenuCursor::CheckVisibility(SceneObject* target) {
  UiRect* self = rt.get();
  if (!self) return;
  const StateViewManager* svm = StateViewManager::instance();
  const StateView* view = svm ? svm->currentView() : nullptr;
  const glm::vec2 size = self->sizeDelta();
  if (view && view->showCursor) {
    // Only the width follows the control; the bar keeps its own height. A control whose transform
    // is no UiRect leaves the old width in place.
    if (auto* other = dynamic_cast<UiRect*>(&target->transform())) self->SetSizeDelta({other->sizeDelta().x, size.y});
  } else {
    self->SetSizeDelta({0.0f, size.y});  // a bar of no width: hidden
  }
}

void MenuCursor::ClickCurrentButton() {
  SceneObject* target = selectedTarget_.get();
  if (!target) return;
  auto* button = target->GetComponent<AnimatedButton>();
  // Controls without an AnimatedButton skip this test and go straight to the simulated click.
  if (button && !button->isClickable()) return;
  // A control that takes no click (a text field being typed in, whose Space is Use too) makes
  // no sound either.
  if (SimulateUIClick(target)) PlaySelectSound();
}

}  // namespace qs
