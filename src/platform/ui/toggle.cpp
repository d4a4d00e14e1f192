/*
 * Keeps a toggle's value in step with its group, its mark and its listeners. Clicks and submit
 * pass through Flip to Set, which lets the group refuse, stores the value, has the group turn the
 * others off, starts the fade and calls the listeners last.
 */
#include "platform/ui/toggle.h"

#include "platform/ui/graphic.h"
#include "platform/ui/toggle_group.h"

namespace qs {
namespace {
constexpr float kMarkFadeSeconds = 0.1f;
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get(); old && old != group) old->UnregisterToggle(*this);
  group_ = group;
  // A toggle that is not active yet registers later, in OnEnable.
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(*this);
    // Joining a group with one already on: only one stays on.
    if (isOn_) group->NotifyToggleOn(*this);
  }
}

void Toggle::Set(bool on, bool sendCallback) {
  if (on == isOn_) return;
  ToggleGroup* g = group_.get();
  const bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
  if (!on && grouped && !g->allowSwitchOff) {
    bool othersOn = false;
    for (Toggle* t : g->ActiveToggles()) othersOn = othersOn || t != this;
    if (!othersOn) return;  // the group keeps one on
  }
  // Stored before the group is told, so handlers of the toggles being turned off already see this
  // one on.
  isOn_ = on;
  if (on && grouped) g->NotifyToggleOn(*this, sendCallback);
  PlayEffect(toggleTransition == ToggleTransition::None);
  if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::Flip() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::PlayEffect(bool instant) {
  if (Graphic* mark = graphic.get()) mark->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : kMarkFadeSeconds, true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Flip();
}

void Toggle::OnSubmit(BaseEventData&) { Flip(); }

void Toggle::OnEnable() {
  Selectable::OnEnable();
  // Harmless after SetGroup, as the group ignores a toggle it already has.
  if (ToggleGroup* g = group_.get()) g->RegisterToggle(*this);
  PlayEffect(true);
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(*this);
  Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(true); }

}  // namespace qs
