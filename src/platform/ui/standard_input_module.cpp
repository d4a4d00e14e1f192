/*
 * Turns each frame's mouse, touch, key and pad state into UI events on scene objects. Process is
 * the entry point: the selected object is served first, then the touches or the mouse, then at
 * most one of move, tab and submit if nothing has used the frame. Each pointer keeps a record in
 * pointers_ between frames, holding its press, drag, click count and hovered objects, so the order
 * in which the steps read and clear it matters. Moves along the axes are paced by the time,
 * direction and count of the last one.
 */
#include "platform/ui/standard_input_module.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/input/input_math.h"
#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/ui/event_system.h"
#include "platform/ui/execute_events.h"
#include "platform/ui/keep_selection.h"
#include "platform/ui/selectable.h"

namespace qs {
namespace {

// Both sides are squared to spare a root: with a threshold of 10, a move of (6, 8) gives 100 >=
// 100 and starts the drag.
bool ShouldStartDrag(glm::vec2 pressPos, glm::vec2 currentPos, float threshold, bool useThreshold) {
  if (!useThreshold) return true;
  const glm::vec2 d = pressPos - currentPos;
  return glm::dot(d, d) >= threshold * threshold;
}

// The dead zone is round, measured on the length of the vector. With 0.6, (0.5, 0.3) gives 0.34 <
// 0.36 and is no move. Equal strengths go to the vertical axis, so (0.7, 0.7) is Up.
MoveDirection DetermineMoveDirection(glm::vec2 v, float deadZone) {
  if (glm::dot(v, v) < deadZone * deadZone) return MoveDirection::None;
  if (std::abs(v.x) > std::abs(v.y)) return v.x > 0 ? MoveDirection::Right : MoveDirection::Left;
  return v.y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

// The nearest common ancestor of two objects (either may be the other's ancestor); null if
// they share none.
SceneObject* FindCommonRoot(SceneObject* a, SceneObject* b) {
  if (!a || !b) return nullptr;
  // The outer walk climbs from a, so the first match is the deepest shared ancestor.
  for (Transform* t = &a->transform(); t; t = t->parent()) {
    for (Transform* u = &b->transform(); u; u = u->parent()) {
      if (t == u) return &t->sceneObject();
    }
  }
  return nullptr;
}

}  // namespace

// The pointer returned stays good only while the record exists: a touch's record is erased when
// the finger lifts, and DeactivateModule erases them all.
const PointerEventData* StandardInputModule::GetPointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

bool StandardInputModule::IsPointerOverObject(int pointerId) const {
  const PointerEventData* data = GetPointerData(pointerId);
  return data && data->pointerEnter.get() != nullptr;
}

// Finds or makes the record of an id. `created` tells the caller that data.position holds no
// earlier position yet, so no delta may be taken from it. Map entries do not move, so the
// reference survives the adding of other records.
PointerEventData& StandardInputModule::PointerData(int id, bool* created) {
  auto it = pointers_.find(id);
  *created = it == pointers_.end();
  if (*created) {
    it = pointers_.emplace(id, PointerEventData(eventSystem())).first;
    it->second.pointerId = id;
  }
  it->second.Reset();
  return it->second;
}

RaycastResult StandardInputModule::FirstHit(glm::vec2 screenPoint) const {
  EventSystem* es = eventSystem();
  if (!es) return {};
  std::vector<RaycastResult> hits;
  es->RaycastAll(screenPoint, hits);
  // The order RaycastAll left the hits in decides; the first valid one wins.
  for (const RaycastResult& r : hits) {
    if (r.isValid()) return r;
  }
  return {};
}

void StandardInputModule::ActivateModule() {
  EventSystem* es = eventSystem();
  if (!es) return;
  SceneObject* toSelect = es->currentSelectedObject();
  // A selection that already exists is kept; firstSelectedObject is only the fallback.
  if (!toSelect) toSelect = es->firstSelectedObject.get();
  es->SetSelectedObject(toSelect);
}

void StandardInputModule::DeactivateModule() {
  // The exits must go out before the clear, because the records hold the lists of what was
  // entered.
  for (auto& [id, data] : pointers_) HandlePointerExitAndEnter(data, nullptr);
  pointers_.clear();
  if (EventSystem* es = eventSystem()) es->SetSelectedObject(nullptr);
}

void StandardInputModule::Process() {
  EventSystem* es = eventSystem();
  InputSystem* input = Runtime::HasCurrent() ? Runtime::Current().GetSystem<InputSystem>() : nullptr;
  if (!es || !input) return;

  // Runs before navigation so that a control which uses the event, such as a text field taking
  // keys, blocks move, tab and submit for this frame. Pointer events are handled either way.
  bool used = SendUpdateEventToSelectedObject();
  if (!input->touches().empty()) {
    ProcessTouches(*input);
    ReleaseMouse();
  } else if (input->pointerSource() == PointerSource::Mouse) {
    ProcessMouse(*input);
  } else {
    ReleaseMouse();
  }
  // Each step runs only if the ones before it left the frame unused. A Tab press counts as used,
  // so it never reaches submit or cancel in the same frame.
  if (es->sendNavigationEvents) {
    if (!used) used = SendMoveEventToSelectedObject(*input);
    if (!used) used = SendTabEvent(*input);
    if (!used) SendSubmitEventToSelectedObject(*input);
  }
}

// ---------------------------------------------------------------------------------------------
// Pointer

void StandardInputModule::ProcessMouse(InputSystem& input) {
  const glm::vec2 position = input.mousePosition();
  // One raycast serves all the buttons, since they share a position.
  const RaycastResult hit = FirstHit(position);
  for (int b = 0; b < kMouseButtonCount; ++b) {
    bool created = false;
    PointerEventData& data = PointerData(PointerEventData::MousePointerId(static_cast<PointerButton>(b)), &created);
    data.button = static_cast<PointerButton>(b);
    // After a spell without the mouse the stored position is stale. A mouse left at (100, 100) and
    // back at (500, 400) reports no movement instead of a jump of (400, 300) that could start a
    // drag.
    data.delta = created || !mouseActive_ ? glm::vec2(0) : position - data.position;
    data.position = position;
    // The wheel belongs to the first button's record alone, so a turn is not reported once per
    // button.
    data.scrollDelta = b == 0 ? input.mouseScrollDelta() : glm::vec2(0);
    data.pointerCurrentRaycast = hit;
    ProcessPress(data, input.mouseButtonDown(b), input.mouseButtonUp(b), false);
    if (b == 0) {
      HandlePointerExitAndEnter(data, hit.object.get());
      if (data.IsScrolling()) ExecuteEvents::ExecuteHierarchy(hit.object.get(), data, &IScrollHandler::OnScroll);
    }
    ProcessDrag(data);
  }
  // Set after the loop because every button's delta reads the old value.
  mouseActive_ = true;
}

void StandardInputModule::ReleaseMouse() {
  // Touches took the pointer over: what the mouse hovered is left, its presses let go.
  if (!mouseActive_) return;
  mouseActive_ = false;
  for (int b = 0; b < kMouseButtonCount; ++b) {
    auto it = pointers_.find(PointerEventData::MousePointerId(static_cast<PointerButton>(b)));
    if (it == pointers_.end()) continue;
    PointerEventData& data = it->second;
    // Released as canceled: the pressed object hears pointer up and a running drag ends, but there
    // is no click and no drop.
    if (data.pointerPress || data.dragging) ProcessPress(data, false, true, true);
    HandlePointerExitAndEnter(data, nullptr);
  }
}

void StandardInputModule::ProcessTouches(InputSystem& input) {
  for (const Touch& touch : input.touches()) {
    bool created = false;
    PointerEventData& data = PointerData(touch.fingerId, &created);
    data.button = PointerButton::Left;
    const bool pressed = touch.phase == TouchPhase::Began;
    const bool canceled = touch.phase == TouchPhase::Canceled;
    const bool released = touch.phase == TouchPhase::Ended || canceled;
    // A finger that has just landed has no path behind it, even if a record with its id is still
    // there.
    data.delta = created || pressed ? glm::vec2(0) : touch.position - data.position;
    data.position = touch.position;
    data.scrollDelta = {0, 0};
    // The raycast is needed on the lifting frame too, as the release looks at what is under the
    // finger to choose between click and drop.
    data.pointerCurrentRaycast = FirstHit(touch.position);
    SceneObject* over = data.pointerCurrentRaycast.object.get();
    // Enter goes out before the press, so the control is already hovered when it hears pointer
    // down.
    if (pressed) HandlePointerExitAndEnter(data, over);
    ProcessPress(data, pressed, released, canceled);
    if (!released) {
      HandlePointerExitAndEnter(data, over);
      ProcessDrag(data);
    } else {
      // The finger no longer points at anything, so all it entered is left before the record goes.
      // A later touch with the same id starts from a fresh record.
      HandlePointerExitAndEnter(data, nullptr);
      pointers_.erase(touch.fingerId);
    }
  }
}

// Handles the press first and the release second. Both flags may be set in one frame, and a quick
// tap then still gets down, up and click in order.
void StandardInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released, bool canceled) {
  SceneObject* over = data.pointerCurrentRaycast.object.get();
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = {0, 0};
    data.dragging = false;
    // Set before the potential-drag event below, so a handler that clears it to drag at once is
    // not overruled.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Clearing the old selection comes before pointer down, so a selection made by the down
    // handler survives.
    DeselectIfSelectionChanged(over, data);

    SceneObject* newPressed = ExecuteEvents::ExecuteHierarchy(over, data, &IPointerDownHandler::OnPointerDown);
    // Something that only handles clicks still counts as pressed.
    if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const float now = Time::unscaledTime();
    // Counts presses in a row on one object, each measured from the press before. With
    // doubleClickTime 0.3, presses at 1.0, 1.2 and 1.45 s count 1, 2, 3; a next one at 2.0 s
    // starts again at 1.
    if (newPressed && newPressed == data.lastPress.get() && now - data.clickTime < doubleClickTime) {
      ++data.clickCount;
    } else {
      data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = newPressed;
    data.rawPointerPress = over;
    // Kept after the release, which resets pointerPress, so that the next press can be compared
    // with it.
    data.lastPress = newPressed;
    // The drag's owner is fixed at the press; the drag itself begins in ProcessDrag once the
    // pointer has moved far enough.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (SceneObject* drag = data.pointerDrag.get()) {
      ExecuteEvents::Execute(drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
  }
  if (released) {
    if (canceled) data.eligibleForClick = false;
    SceneObject* press = data.pointerPress.get();
    // Pointer up goes to the object that was pressed, wherever the pointer is now.
    ExecuteEvents::Execute(press, data, &IPointerUpHandler::OnPointerUp);
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // The handlers are compared, not the objects hit: a press on a button's label and a release on
    // its icon is a click if both lead to the button. ProcessDrag clears eligibleForClick when the
    // drag belongs to another object.
    if (press && press == clickHandler && data.eligibleForClick) {
      data.pointerClick = press;
      ExecuteEvents::Execute(press, data, &IPointerClickHandler::OnPointerClick);
    } else if (data.pointerDrag && data.dragging && !canceled) {
      ExecuteEvents::ExecuteHierarchy(over, data, &IDropHandler::OnDrop);
    }
    data.eligibleForClick = false;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
    // End drag follows drop, and the handler still sees dragging set; both fields are cleared only
    // afterwards.
    if (SceneObject* drag = data.pointerDrag.get(); drag && data.dragging) {
      ExecuteEvents::Execute(drag, data, &IEndDragHandler::OnEndDrag);
    }
    data.dragging = false;
    data.pointerDrag.reset();
  }
}

void StandardInputModule::ProcessDrag(PointerEventData& data) {
  SceneObject* drag = data.pointerDrag.get();
  if (!drag || !data.IsPointerMoving()) return;
  EventSystem* es = eventSystem();
  // The default of 10 pixels stands in when there is no event system.
  const float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
  // Distance is taken from the press position, not from this frame's delta, so slow movement adds
  // up to the threshold. Begin drag and the first drag event come in the same frame.
  if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
    ExecuteEvents::Execute(drag, data, &IBeginDragHandler::OnBeginDrag);
    data.dragging = true;
  }
  if (!data.dragging) return;
  if (data.pointerPress.get() != drag) {
    // The drag belongs to something else (a list under the finger): the press ends unclicked.
    ExecuteEvents::Execute(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
    data.eligibleForClick = false;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
  }
  // The record is read again because the handlers called above receive it and may have changed it.
  ExecuteEvents::Execute(data.pointerDrag.get(), data, &IDragHandler::OnDrag);
}

void StandardInputModule::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter) {
  // Leaving everything (the pointer is over nothing, or nothing was entered before).
  if (!newEnter || !data.pointerEnter) {
    // Innermost first, as they were entered the other way round.
    auto hovered = data.hovered;
    // Emptied before the handlers run, which is why the loop works on a copy.
    data.hovered.clear();
    // Counts the parents above an object, so a label in a button in a canvas gives 2, the button 1
    // and the canvas 0. An empty reference gives 0 and sorts to the end.
    auto depth = [](const ObjRef<SceneObject>& o) {
      int d = 0;
      for (const Transform* t = o ? o->transform().parent() : nullptr; t; t = t->parent()) ++d;
      return d;
    };
    std::stable_sort(hovered.begin(), hovered.end(), [&](const auto& a, const auto& b) { return depth(a) > depth(b); });
    for (const auto& h : hovered) ExecuteEvents::Execute(h.get(), data, &IPointerExitHandler::OnPointerExit);
    if (!newEnter) {
      data.pointerEnter.reset();
      return;
    }
  }
  // Still over the same object, so no events. This makes it cheap to call every frame.
  if (data.pointerEnter.get() == newEnter) return;

  // Exit up to the common ancestor, enter down from it: moving between two children of a
  // button keeps the button entered.
  SceneObject* common = FindCommonRoot(data.pointerEnter.get(), newEnter);
  // From a label to an icon in the same button, the label exits and the icon enters. From the
  // label to the button itself, the label exits and nothing enters, as the button is the common
  // ancestor.
  if (SceneObject* old = data.pointerEnter.get()) {
    for (Transform* t = &old->transform(); t && &t->sceneObject() != common; t = t->parent()) {
      SceneObject* o = &t->sceneObject();
      ExecuteEvents::Execute(o, data, &IPointerExitHandler::OnPointerExit);
      // Empty references are swept out of the list along the way.
      std::erase_if(data.hovered, [o](const ObjRef<SceneObject>& h) { return h.get() == o || !h; });
    }
  }
  data.pointerEnter = newEnter;
  // Climbs from the new object, so the innermost hears enter first. With no common ancestor, every
  // object up to the root is entered.
  for (Transform* t = &newEnter->transform(); t && &t->sceneObject() != common; t = t->parent()) {
    SceneObject* o = &t->sceneObject();
    ExecuteEvents::Execute(o, data, &IPointerEnterHandler::OnPointerEnter);
    data.hovered.emplace_back(o);
  }
}

void StandardInputModule::DeselectIfSelectionChanged(SceneObject* pressed, BaseEventData& data) {
  EventSystem* es = eventSystem();
  if (!es || KeepSelection::Applies(pressed)) return;
  // Compares the select handler found for the pressed object with the selection, so pressing a
  // child of the selected control keeps it selected.
  if (ExecuteEvents::GetEventHandler<ISelectHandler>(pressed) != es->currentSelectedObject()) {
    es->SetSelectedObject(nullptr, data);
  }
}

// ---------------------------------------------------------------------------------------------
// Navigation

bool StandardInputModule::SendUpdateEventToSelectedObject() {
  // No null check here or in the other navigation steps: Process has already returned if there is
  // no event system.
  EventSystem* es = eventSystem();
  SceneObject* selected = es->currentSelectedObject();
  if (!selected) return false;
  BaseEventData data(es);
  ExecuteEvents::Execute(selected, data, &IUpdateSelectedHandler::OnUpdateSelected);
  return data.used();
}

bool StandardInputModule::SendMoveEventToSelectedObject(InputSystem& input) {
  EventSystem* es = eventSystem();
  const float now = Time::unscaledTime();
  const glm::vec2 move(input.axis(horizontalAxis), input.axis(verticalAxis));
  if (std::abs(move.x) < 1e-4f && std::abs(move.y) < 1e-4f) {
    // Letting go ends the run, so the next push counts as a first move and not as a repeat.
    consecutiveMoveCount_ = 0;
    return false;
  }
  // Directions less than 90 degrees apart count as the same held direction.
  const bool similarDir = glm::dot(move, lastMoveVector_) > 0;
  // The first repeat of a held direction waits repeatDelay, the next ones 1 / rate.
  if (similarDir && consecutiveMoveCount_ == 1) {
    if (now <= prevActionTime_ + repeatDelay) return false;
  } else if (now <= prevActionTime_ + 1.0f / std::max(inputActionsPerSecond, 0.01f)) {
    return false;
  }
  AxisEventData data(es);
  data.moveVector = move;
  data.moveDir = DetermineMoveDirection(move, moveDeadZone);
  if (data.moveDir == MoveDirection::None) {
    consecutiveMoveCount_ = 0;
    return false;
  }
  SceneObject* selected = es->currentSelectedObject();
  if (!selected) {
    // Nothing to move from: the first move picks the starting control, if there is one.
    if (SceneObject* first = es->firstSelectedObject.get()) es->SetSelectedObject(first);
  } else {
    ExecuteEvents::Execute(selected, data, &IMoveHandler::OnMove);
  }
  // A changed direction restarts the count, so this move becomes number 1 and its first repeat
  // waits repeatDelay.
  if (!similarDir) consecutiveMoveCount_ = 0;
  ++consecutiveMoveCount_;
  prevActionTime_ = now;
  lastMoveVector_ = move;
  return data.used();
}

bool StandardInputModule::SendTabEvent(InputSystem& input) {
  if (!input.keyDown(KeyCode::Tab)) return false;
  EventSystem* es = eventSystem();
  const bool backwards = input.key(KeyCode::LeftShift) || input.key(KeyCode::RightShift);
  // Tab counts as used even when there is no control to go to.
  if (Selectable* next = Selectable::FindInTabOrder(es->currentSelectedObject(), !backwards)) next->Select();
  return true;
}

bool StandardInputModule::SendSubmitEventToSelectedObject(InputSystem& input) {
  EventSystem* es = eventSystem();
  SceneObject* selected = es->currentSelectedObject();
  if (!selected) return false;
  BaseEventData data(es);
  auto anyDown = [&input](const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) {
      if (input.keyDown(k)) return true;
    }
    return false;
  };
  if (anyDown(submitKeys)) ExecuteEvents::Execute(selected, data, &ISubmitHandler::OnSubmit);
  // The selection is read again because the submit handler may have changed it.
  if (anyDown(cancelKeys)) ExecuteEvents::Execute(es->currentSelectedObject(), data, &ICancelHandler::OnCancel);
  return data.used();
}

}  // namespace qs
