// What the event system hands to the handlers of UI events: the event itself (which event
// system, whether a handler has used it up), pointer events (one record per mouse button and
// per finger, carried from press to release), navigation moves, and ray-cast hits.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"

namespace qs {

class EventSystem;
class Graphic;
class GraphicRaycaster;

// One hit of the pointer on a UI graphic, with what orders it among hits of other canvases.
struct RaycastResult {
  ObjRef<SceneObject> object;
  ObjRef<Graphic> graphic;
  ObjRef<GraphicRaycaster> module;
  bool overlay = false;  // on a screen-space canvas (drawn over every world-space one)
  int sortingLayer = 0;  // drawing position of the canvas's sorting layer (world space)
  int sortingOrder = 0;  // the canvas's sorting order
  float distance = 0;    // from the camera along its view (world space); 0 on overlays
  int depth = 0;         // drawing position inside the canvas: higher is drawn later, on top
  int index = 0;         // position in the event system's sorted list
  glm::vec2 screenPosition{0, 0};
  glm::vec3 worldPosition{0, 0, 0};

  bool isValid() const { return object.get() != nullptr; }
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
  virtual ~BaseEventData() = default;

  EventSystem* eventSystem;
  // A handler that takes the event for itself (a text field eating keys) marks it used.
  void Use() { used_ = true; }
  bool used() const { return used_; }
  void Reset() { used_ = false; }
  // The event system's current selection.
  SceneObject* selectedObject() const;

 private:
  bool used_ = false;
};

// Mouse buttons as Input numbers them; a finger counts as Left.
enum class PointerButton : int { Left = 0, Right = 1, Middle = 2, Back = 3, Forward = 4 };

class PointerEventData : public BaseEventData {
 public:
  // Mouse pointers have negative ids, one per button; fingers use their finger id (0 up).
  static constexpr int MousePointerId(PointerButton b) { return -1 - static_cast<int>(b); }
  static constexpr int kMouseLeftId = -1;

  using BaseEventData::BaseEventData;

  int pointerId = kMouseLeftId;
  PointerButton button = PointerButton::Left;
  bool isTouch() const { return pointerId >= 0; }

  glm::vec2 position{0, 0};       // screen pixels, origin bottom-left
  glm::vec2 delta{0, 0};          // movement since the last frame
  glm::vec2 pressPosition{0, 0};  // where the press began
  glm::vec2 scrollDelta{0, 0};    // wheel notches this frame (x right, y up)

  RaycastResult pointerCurrentRaycast;  // topmost hit under the pointer now
  RaycastResult pointerPressRaycast;    // topmost hit when the press began

  ObjRef<SceneObject> pointerEnter;          // the object the pointer is over (the hit itself)
  std::vector<ObjRef<SceneObject>> hovered;  // it and its ancestors that were sent "enter"
  ObjRef<SceneObject> pointerPress;          // the object that took the press (down or click handler)
  ObjRef<SceneObject> rawPointerPress;       // the hit under the press, handler or not
  ObjRef<SceneObject> lastPress;             // the previous pointerPress (double clicks)
  ObjRef<SceneObject> pointerDrag;           // the object that receives the drag
  ObjRef<SceneObject> pointerClick;          // the object the last click went to

  bool eligibleForClick = false;  // pressed and not turned into a drag
  bool dragging = false;
  bool useDragThreshold = true;  // a handler may ask for drags from the first pixel
  int clickCount = 0;            // 2 for a double click
  float clickTime = 0;           // unscaled time of the last press

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
  bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }
};

enum class MoveDirection { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  glm::vec2 moveVector{0, 0};
  MoveDirection moveDir = MoveDirection::None;
};

}  // namespace qs
