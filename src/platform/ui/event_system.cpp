/*
 * Each frame one event system, the first in the current scene, lets the enabled input modules on
 * its object update, picks the first that wants to run, and has it process input. Changes of
 * selection pass through one guarded function, so the deselect and select handlers can't nest
 * another change. Pointer hits from the enabled ray casters are gathered into one list and sorted
 * across canvases.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/device/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/execute_events.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/input_module.h"
#include "platform/ui/ui_registry.h"

namespace qs {

SceneObject* BaseEventData::selectedObject() const {
  return eventSystem ? eventSystem->currentSelectedObject() : nullptr;
}

EventSystem* EventSystem::current() { return UiRegistry::eventSystems().FirstInCurrentScene(); }

void EventSystem::OnEnable() { UiRegistry::eventSystems().Add(this); }

void EventSystem::OnDisable() {
  UiRegistry::eventSystems().Remove(this);
  if (InputModule* m = currentModule_.get()) m->DeactivateModule();
  // Forgetting the module makes the next Update after re-enabling see a change of module, so
  // ActivateModule runs again.
  currentModule_.reset();
}

void EventSystem::SetSelectedObject(SceneObject* selected) {
  BaseEventData data(this);
  SetSelectedObject(selected, data);
}

void EventSystem::SetSelectedObject(SceneObject* selected, BaseEventData& data) {
  if (selecting_) {
    Log::Warning("The UI selection was changed from inside a select or deselect handler; ignored");
    return;
  }
  if (selected == selected_.get()) return;
  selecting_ = true;
  // The old selection is still current while it hears that it is deselected.
  ExecuteEvents::Execute(selected_.get(), data, &IDeselectHandler::OnDeselect);
  // Set before OnSelect is sent, so a select handler that asks for the current selection already
  // gets the new object.
  selected_ = selected;
  ExecuteEvents::Execute(selected, data, &ISelectHandler::OnSelect);
  selecting_ = false;
}

void EventSystem::RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& out) const {
  out.clear();
  for (GraphicRaycaster* r : UiRegistry::raycasters().InCurrentScene()) {
    if (r->isActiveAndEnabled()) r->Raycast(screenPoint, out);
  }
  std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
    GraphicRaycaster* ma = a.module.get();
    GraphicRaycaster* mb = b.module.get();
    // Depth counts only inside one canvas, so hits of different ray casters never reach that
    // comparison: a hit with sorting order 5 and depth 1 comes before one with order 2 and depth
    // 40 on the same layer.
    if (ma != mb) {
      if (a.overlay != b.overlay) return a.overlay;
      if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
      if (a.distance != b.distance) return a.distance < b.distance;
      return ma && mb && ma->sequence() > mb->sequence();
    }
    return a.depth > b.depth;
  });
  for (size_t i = 0; i < out.size(); ++i) out[i].index = static_cast<int>(i);
}

InputModule* EventSystem::currentInputModule() const {
  if (InputModule* m = currentModule_.get()) return m;
  // A local list, because a module may ask this while Update is walking modules_.
  std::vector<InputModule*> modules;
  sceneObject().GetComponents(modules);
  for (InputModule* m : modules) {
    if (m->isActiveAndEnabled() && m->ShouldActivateModule()) return m;
  }
  return nullptr;
}

bool EventSystem::IsPointerOverObject(int pointerId) const {
  InputModule* m = currentModule_.get();
  return m && m->IsPointerOverObject(pointerId);
}

bool EventSystem::SimulateClick(SceneObject* target) {
  PointerEventData data(this);
  data.pointerPress = target;
  data.rawPointerPress = target;
  data.eligibleForClick = true;
  data.clickCount = 1;
  // Goes to the target alone, without bubbling to its ancestors; a null target gives false.
  return ExecuteEvents::Execute(target, data, &IPointerClickHandler::OnPointerClick);
}

void EventSystem::Update() {
  if (current() != this) return;  // a second event system stands by
  std::vector<InputModule*>& modules = modules_;
  modules.clear();
  sceneObject().GetComponents(modules);
  for (InputModule* m : modules) {
    if (m->isActiveAndEnabled()) m->UpdateModule();
  }
  InputModule* chosen = nullptr;
  for (InputModule* m : modules) {
    if (m->isActiveAndEnabled() && m->ShouldActivateModule()) {
      chosen = m;
      break;
    }
  }
  if (chosen != currentModule_.get()) {
    if (InputModule* old = currentModule_.get()) old->DeactivateModule();
    currentModule_ = chosen;
    if (chosen) chosen->ActivateModule();
  }
  // Read again instead of using chosen: a module that disables this event system while activating
  // has cleared the reference, and then nothing is processed.
  if (InputModule* m = currentModule_.get()) m->Process();
}

}  // namespace qs
