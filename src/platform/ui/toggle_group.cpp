/*
 * Holds the toggles of a radio group in the order they registered and keeps them exclusive. A
 * toggle that turns on calls NotifyToggleOn, which switches the others off directly instead of
 * through Toggle::Set, so their refusal check is not run.
 */
#include "platform/ui/toggle_group.h"

#include <algorithm>

#include "platform/ui/toggle.h"

namespace qs {

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  for (const auto& t : toggles_) {
    if (t.get() == &toggle) return;
  }
  toggles_.emplace_back(&toggle);
}

// Also drops entries whose toggle no longer exists.
void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  std::erase_if(toggles_, [&toggle](const ObjRef<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  // Walks a copy, because a handler may register or unregister toggles and change the list.
  for (const auto& ref : std::vector<ObjRef<Toggle>>(toggles_)) {
    Toggle* t = ref.get();
    if (!t || t == &toggle || !t->isOn_) continue;
    // Straight to off: the group itself has one on now, so nothing refuses.
    t->isOn_ = false;
    t->PlayEffect(t->toggleTransition == Toggle::ToggleTransition::None);
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (const auto& ref : toggles_) {
    if (Toggle* t = ref.get(); t && t->isOn()) on.push_back(t);
  }
  return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (const auto& ref : toggles_) {
    if (Toggle* t = ref.get(); t && t->isOn()) return t;
  }
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  for (const auto& ref : std::vector<ObjRef<Toggle>>(toggles_)) {
    Toggle* t = ref.get();
    if (!t || !t->isOn_) continue;
    t->isOn_ = false;
    t->PlayEffect(t->toggleTransition == Toggle::ToggleTransition::None);
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff || AnyTogglesOn()) return;
  for (const auto& ref : toggles_) {
    if (Toggle* t = ref.get()) {
      // Goes through the normal path, so listeners hear that it was turned on.
      t->SetIsOn(true);
      return;
    }
  }
}

void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::OnEnable() {
  // Before Start the check is left to Start; later enables repeat it, as toggles may have changed
  // meanwhile.
  if (started()) EnsureValidState();
}

}  // namespace qs
