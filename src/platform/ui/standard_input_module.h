// The standard input module: the pointer, touches, keys and pads as UI events.
//
// - Mouse: one pointer record per button (ids -1 left, -2 right, -3 middle, -4/-5 the side
//   buttons). Each gets down, up and click (press and release over the same handler) and drags;
//   the left one also drives enter/exit and the wheel. Only a real mouse counts: a pointer
//   moved by touches is left to the touch records, and a mouse that has never moved is absent.
// - Touches: one record per finger (its finger id), entering what it presses and leaving it
//   when lifted; a canceled touch releases without a click.
// - Drags: a press that moves pixelDragThreshold pixels starts a drag on the nearest drag
//   handler above the press; when that is not the pressed object, the press is released
//   there without a click (a list scrolled by a finger does not pick what it was pressed on).
// - Selection: a press outside the selected control clears the selection, except in subtrees
//   marked KeepSelection. Keys and pads move the selection with the horizontal and vertical
//   axes (repeating after repeatDelay, then inputActionsPerSecond), Tab and Shift+Tab walk it
//   in hierarchy order, submit and cancel keys go to the selected control. The selected
//   control hears "update selected" first each frame and may use the frame's keys for itself.
// All timing is on the unscaled clock, so menus answer while the game is paused.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/ui/event_data.h"
#include "platform/ui/input_module.h"

namespace qs {

class InputSystem;

class StandardInputModule : public InputModule {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::vector<KeyCode> submitKeys{KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space, JoystickButton(0)};
  std::vector<KeyCode> cancelKeys{KeyCode::Escape, JoystickButton(1)};
  float inputActionsPerSecond = 10;
  float repeatDelay = 0.5f;
  float moveDeadZone = 0.6f;     // axis strength that counts as a move
  float doubleClickTime = 0.3f;  // seconds between presses of a double click

  // The record of a pointer (mouse button or finger id); null while it has none.
  const PointerEventData* GetPointerData(int pointerId) const;
  bool IsPointerOverObject(int pointerId) const override;

  void ActivateModule() override;
  void DeactivateModule() override;
  void Process() override;

 private:
  PointerEventData& PointerData(int id, bool* created);
  RaycastResult FirstHit(glm::vec2 screenPoint) const;
  void ProcessMouse(InputSystem& input);
  void ProcessTouches(InputSystem& input);
  void ProcessPress(PointerEventData& data, bool pressed, bool released, bool canceled);
  void ProcessDrag(PointerEventData& data);
  void HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter);
  void DeselectIfSelectionChanged(SceneObject* pressed, BaseEventData& data);
  void ReleaseMouse();
  bool SendUpdateEventToSelectedObject();
  bool SendMoveEventToSelectedObject(InputSystem& input);
  bool SendTabEvent(InputSystem& input);
  bool SendSubmitEventToSelectedObject(InputSystem& input);

  std::map<int, PointerEventData> pointers_;
  float prevActionTime_ = -1e9f;
  glm::vec2 lastMoveVector_{0, 0};
  int consecutiveMoveCount_ = 0;
  bool mouseActive_ = false;
};

}  // namespace qs
