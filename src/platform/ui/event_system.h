// The UI's event system: it holds the current selection (the control that keys and pads act
// on), runs the active input module once a frame in the update phase, and casts the pointer
// into every canvas at once. One per scene; current() is the first enabled one of the
// current runtime's scene.
//
//   auto& es = NewObject("EventSystem").AddComponent<EventSystem>();
//   es.sceneObject().AddComponent<StandardInputModule>();
//   es.SetSelectedObject(&playButton);
//
// Selecting sends "deselect" to the old selection and "select" to the new one; a handler of
// those may not select again while it runs (logged and ignored).
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/component.h"
#include "platform/ui/event_data.h"

namespace qs {

class InputModule;

class EventSystem : public Component {
 public:
  static EventSystem* current();

  ObjRef<SceneObject> firstSelectedObject;  // selected when the module starts and nothing is
  bool sendNavigationEvents = true;         // keys and pads move the selection, submit, cancel
  int pixelDragThreshold = 10;              // game-area pixels a press moves before it drags

  SceneObject* currentSelectedObject() const { return selected_.get(); }
  void SetSelectedObject(SceneObject* selected);
  void SetSelectedObject(SceneObject* selected, BaseEventData& data);
  bool alreadySelecting() const { return selecting_; }

  // The module that runs (before the first frame: the one that will).
  InputModule* currentInputModule() const;

  // Every UI hit at a screen point over all canvases, topmost first: screen-space canvases
  // above world-space ones, then by sorting layer and order, nearer first, later-enabled
  // canvases first on ties, and by drawing order inside a canvas.
  void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& out) const;
  // Whether the pointer (mouse button or finger id) is over a UI object.
  bool IsPointerOverObject(int pointerId = PointerEventData::kMouseLeftId) const;

  // Delivers a pointer click to the target's click handlers (no press, no release), as a
  // menu cursor or a pad does on the player's behalf. False when nothing handled it.
  bool SimulateClick(SceneObject* target);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  ObjRef<SceneObject> selected_;
  ObjRef<InputModule> currentModule_;
  std::vector<InputModule*> modules_;  // Update's, kept so a frame allocates nothing
  bool selecting_ = false;
};

}  // namespace qs
