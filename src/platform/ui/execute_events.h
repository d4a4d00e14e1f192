// Delivery of UI events to the components that handle them. Only active, enabled components
// are called; a handler may deactivate, destroy or add objects while it runs.
//
//   ExecuteEvents::Execute(button, data, &IPointerClickHandler::OnPointerClick);
//   SceneObject* taker = ExecuteEvents::ExecuteHierarchy(hit, data, &IPointerDownHandler::OnPointerDown);
#pragma once

#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/ui/event_handlers.h"

namespace qs {

class ExecuteEvents {
 public:
  // Whether an active, enabled component of the object implements H.
  template <class H>
  static bool CanHandle(const SceneObject* object) {
    if (!object || object->destroyRequested()) return false;
    for (Component* c : object->components()) {
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c)) return true;
    }
    return false;
  }

  // Calls fn on each handler of the object, in component order. True if any was called.
  template <class H, class D>
  static bool Execute(SceneObject* target, D& data, void (H::*fn)(D&)) {
    if (!target || target->destroyRequested()) return false;
    // A snapshot: a handler that adds components must not disturb the walk.
    std::vector<H*> handlers;
    std::vector<Component*> owners;
    for (Component* c : target->components()) {
      if (auto* h = dynamic_cast<H*>(c)) {
        handlers.push_back(h);
        owners.push_back(c);
      }
    }
    bool any = false;
    for (size_t i = 0; i < handlers.size(); ++i) {
      if (!owners[i]->isActiveAndEnabled() || owners[i]->destroyed()) continue;
      (handlers[i]->*fn)(data);
      any = true;
    }
    return any;
  }

  // The object itself or its nearest ancestor that handles H; null if none does.
  template <class H>
  static SceneObject* GetEventHandler(SceneObject* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
      if (CanHandle<H>(&t->sceneObject())) return &t->sceneObject();
    }
    return nullptr;
  }

  // Bubbles the event up from start to the first object that handles it; returns that object.
  template <class H, class D>
  static SceneObject* ExecuteHierarchy(SceneObject* start, D& data, void (H::*fn)(D&)) {
    SceneObject* handler = GetEventHandler<H>(start);
    if (handler) Execute(handler, data, fn);
    return handler;
  }
};

}  // namespace qs
