// The live UI parts the event system works with: event systems, ray casters and selectable
// controls, in the order they were enabled. They enter on enable and leave on disable, so the
// lists never hold a dead one, and the UI finds them without searching the scene each frame.
// The lists belong to the current runtime; only those of its scene are handed out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/loop/runtime.h"
#include "platform/scene/scene_object.h"

namespace qs {

class EventSystem;
class GraphicRaycaster;
class Selectable;

class UiRegistry {
 public:
  template <class T>
  struct List {
    std::vector<T*> items;
    void Add(T* item) {
      if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
    void Remove(T* item) { std::erase(items, item); }
    // The first one in the current runtime's scene.
    T* FirstInCurrentScene() const {
      if (!Runtime::HasCurrent()) return nullptr;
      const Scene* scene = &Runtime::Current().scene();
      for (T* item : items) {
        if (item->sceneObject().scene() == scene) return item;
      }
      return nullptr;
    }
    // The ones in the current runtime's scene, in enabling order.
    std::vector<T*> InCurrentScene() const {
      std::vector<T*> out;
      if (!Runtime::HasCurrent()) return out;
      const Scene* scene = &Runtime::Current().scene();
      for (T* item : items) {
        if (item->sceneObject().scene() == scene) out.push_back(item);
      }
      return out;
    }
  };

  static List<EventSystem>& eventSystems();
  static List<GraphicRaycaster>& raycasters();
  static List<Selectable>& selectables();
  // A growing number for "enabled later" comparisons.
  static uint64_t NextSequence();
};

}  // namespace qs
