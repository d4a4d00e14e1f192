// The runtime: clocks, routine scheduler, the loaded scene, the facilities (systems) the
// frame loop drives, and the services that hold the rest of a game's world (the event bus,
// assets and caches, paths, the log, the random generators, the run summary...). One is
// current at a time; a fresh Runtime is a fresh game, so tests make their own and throw it
// away, and nothing of a game outlives its Runtime in a static.
//
//   struct Cameras { std::vector<Camera*> enabled; };       // any default-constructible type
//   Runtime::Current().Service<Cameras>().enabled.push_back(this);
//
// Frame order: poll input -> fixed steps (fixed updates, physics step, trigger calls,
// routines waiting for the fixed step) -> starts -> updates -> routines waiting for a frame,
// a time or a condition, delayed calls -> late updates -> posted main-thread continuations
// -> destruction and scene loads -> render -> present.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/loop/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/template.h"

namespace qs {

// A facility driven by the frame loop (input, physics, audio, rendering...).
class System {
 public:
  virtual ~System() = default;
  virtual void BeginFrame() {}             // poll input
  virtual void FixedStep(float /*dt*/) {}  // after the fixed updates: physics, triggers
  virtual void EndFrame() {}               // after late updates and continuations
  virtual void Render() {}                 // draw and present, if this frame is drawn
  virtual void SceneUnloading() {}         // the loaded scene is about to be destroyed
  virtual void SceneLoaded() {}
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The current runtime; calling it with none is a programming error (it aborts, saying so).
  static Runtime& Current();
  static bool HasCurrent();
  // The current runtime, or null outside any (command-line checks, plain unit tests).
  static Runtime* CurrentOrNull();

  // This runtime's one T, made on first use (T is default-constructible; its constructor may
  // use other services). Services die with the runtime, after its scene and systems, the
  // last made first. Safe to call from any thread while the runtime lives.
  template <class T>
  T& Service() {
    const size_t id = ServiceId<T>();
    if (void* p = services_[id].load(std::memory_order_acquire)) return *static_cast<T*>(p);
    return *static_cast<T*>(MakeService(id, [] {
      auto held = std::make_unique<Held<T>>();
      void* value = &held->value;
      return std::pair<std::unique_ptr<HeldBase>, void*>(std::move(held), value);
    }));
  }
  // This runtime's T if it was made already; null otherwise (nothing is made).
  template <class T>
  T* FindService() const {
    return static_cast<T*>(services_[ServiceId<T>()].load(std::memory_order_acquire));
  }

  // The log this runtime keeps (Log writes to the current runtime's).
  const std::shared_ptr<LogBook>& log() const { return log_; }

  FrameClock& clock() { return clock_; }
  Scheduler& scheduler() { return *scheduler_; }
  Scene& scene() { return *scene_; }

  // Replaces the loaded scene at the end of this frame; every component of the old scene is
  // disabled and destroyed first. Returns false if no scene of that name is registered.
  bool LoadScene(const std::string& name);
  // The same at once (start-up and tests; never from inside a frame).
  bool LoadSceneNow(const std::string& name);
  // Replaces the loaded scene with an empty one (tests).
  void ResetScene(const std::string& name = "Empty");

  // Runs one frame of `dt` unscaled seconds.
  void RunFrame(double dt);

  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    systems_.push_back(std::move(s));
    foundSystems_.clear();
    return ref;
  }
  // The first system that is a T, or null. Looked up once per type (hot paths ask every frame).
  template <class T>
  T* GetSystem() const {
    const uint32_t id = ClassId<T>();
    if (id < foundSystems_.size() && foundSystems_[id].known) return static_cast<T*>(foundSystems_[id].system);
    T* found = nullptr;
    for (auto& s : systems_) {
      if ((found = dynamic_cast<T*>(s.get()))) break;
    }
    if (id >= foundSystems_.size()) foundSystems_.resize(id + 1);
    foundSystems_[id] = {true, found};
    return found;
  }

  // Called every frame in the continuation phase (the task queue drains here).
  void AddFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }

  bool headless() const { return headless_; }
  void SetHeadless(bool h) { headless_ = h; }

 private:
  struct HeldBase {
    virtual ~HeldBase() = default;
  };
  template <class T>
  struct Held final : HeldBase {
    T value{};
  };
  using ServiceMaker = std::pair<std::unique_ptr<HeldBase>, void*> (*)();
  // Service types are numbered once per process, in the order they are first used.
  static constexpr size_t kMaxServices = 128;
  static size_t NewServiceId();
  template <class T>
  static size_t ServiceId() {
    static const size_t id = NewServiceId();
    return id;
  }
  void* MakeService(size_t id, ServiceMaker make);
  void DestroyServices();

  void FixedPhase();
  void ProcessSceneLoad();
  // Calls the hook on every started, live component of the scene's update list whose class
  // overrides it, in registration order; components registered meanwhile wait for the next call.
  template <uint8_t Hook, void (Component::*Call)()>
  void RunHook();
  // The scene's update list cut down to the components whose class overrides the hook, in the
  // same order. Rebuilt when the scene's hierarchy changed: components join or leave the update
  // list only with such a change.
  const std::vector<Component*>& HookList(uint8_t hook);

  FrameClock clock_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Scene> scene_;
  std::vector<std::unique_ptr<System>> systems_;
  struct FoundSystem {
    bool known = false;
    void* system = nullptr;  // the T* GetSystem<T> answered
  };
  mutable std::vector<FoundSystem> foundSystems_;  // by ClassId; cleared when the systems change
  std::vector<std::function<void()>> frameHooks_;
  struct HookLists {
    uint64_t version = UINT64_MAX;  // the scene's hierarchy version they were cut at
    size_t from = 0;                // the update list's length then
    std::vector<Component*> fixedUpdate, update, lateUpdate;
  };
  HookLists hookLists_;  // of scene_; made stale whenever scene_ is replaced
  std::string pendingScene_;
  bool headless_ = true;
  std::shared_ptr<LogBook> log_;
  std::array<std::atomic<void*>, kMaxServices> services_{};
  std::recursive_mutex servicesMutex_;  // a service's constructor may make others
  std::vector<std::pair<size_t, std::unique_ptr<HeldBase>>> serviceOrder_;
};

// Conveniences over the current runtime's scene.
SceneObject& NewObject(std::string name, Transform* parent = nullptr);
SceneObject& Instantiate(const Template& t, Transform* parent = nullptr);
SceneObject& Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                         Transform* parent = nullptr);
// Destroyed at the end of this frame (or after `delay` seconds of game time).
void Destroy(SceneObject* object, float delay = 0.0f);
template <class T>
T* FindObjectOfType() {
  return Runtime::Current().scene().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Runtime::Current().scene().FindObjectsOfType<T>(includeInactive);
}

}  // namespace qs
