#include "platform/loop/runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/device/log.h"
#include "platform/tasks/main_thread_queue.h"

namespace qs {
namespace {

// Which runtime is current is the process's to say (one at a time): the live ones, the last
// made on top. Read from any thread (worker threads log); changed on the main thread.
std::atomic<Runtime*> g_current{nullptr};
std::vector<Runtime*>& LiveRuntimes() {
  static auto* live = new std::vector<Runtime*>();
  return *live;
}

void MakeCurrent(Runtime* rt) {
  g_current.store(rt, std::memory_order_release);
  LogBook::MakeCurrent(rt ? rt->log() : nullptr);
}

}  // namespace

size_t Runtime::NewServiceId() {
  // Numbers of service types, not state of a game: the same for every runtime of the process.
  static std::atomic<size_t> next{0};
  const size_t id = next++;
  if (id >= kMaxServices) {
    std::fprintf(stderr, "quayside: more than %zu kinds of runtime service\n", kMaxServices);
    std::abort();
  }
  return id;
}

void* Runtime::MakeService(size_t id, ServiceMaker make) {
  std::lock_guard<std::recursive_mutex> lock(servicesMutex_);
  if (void* p = services_[id].load(std::memory_order_acquire)) return p;
  auto [held, value] = make();
  serviceOrder_.emplace_back(id, std::move(held));
  services_[id].store(value, std::memory_order_release);
  return value;
}

void Runtime::DestroyServices() {
  for (;;) {
    std::unique_ptr<HeldBase> last;
    {
      std::lock_guard<std::recursive_mutex> lock(servicesMutex_);
      if (serviceOrder_.empty()) break;
      auto& [id, held] = serviceOrder_.back();
      services_[id].store(nullptr, std::memory_order_release);
      last = std::move(held);
      serviceOrder_.pop_back();
    }
    last.reset();  // outside the lock: a service's destructor may reach the others
  }
}

Runtime::Runtime()
    : scheduler_(std::make_unique<Scheduler>()),
      scene_(std::make_unique<Scene>("Empty")),
      log_(std::make_shared<LogBook>(LogBook::Current())) {
  LiveRuntimes().push_back(this);
  MakeCurrent(this);
  MainThreadQueue::SetMainThread();  // the thread that runs frames is the main thread
}

Runtime::~Runtime() {
  // Torn down as the current one, so its components and services reach their own world.
  MakeCurrent(this);
  for (auto& s : systems_) s->SceneUnloading();
  scene_->DestroyAll();
  scene_.reset();
  scheduler_.reset();
  // Last added goes first, and the list stays valid while each one is destroyed, so a
  // system's destructor may still look up the others.
  while (!systems_.empty()) {
    std::unique_ptr<System> s = std::move(systems_.back());
    systems_.pop_back();
    foundSystems_.clear();
    s.reset();
  }
  DestroyServices();
  std::erase(LiveRuntimes(), this);
  MakeCurrent(LiveRuntimes().empty() ? nullptr : LiveRuntimes().back());
}

Runtime& Runtime::Current() {
  Runtime* rt = g_current.load(std::memory_order_acquire);
  if (!rt) {
    std::fprintf(stderr, "quayside: no Runtime is current (make one first)\n");
    std::abort();
  }
  return *rt;
}
bool Runtime::HasCurrent() { return g_current.load(std::memory_order_acquire) != nullptr; }
Runtime* Runtime::CurrentOrNull() { return g_current.load(std::memory_order_acquire); }

bool Runtime::LoadScene(const std::string& name) {
  if (!SceneRegistry::Find(name)) {
    Log::Error("No scene named '" + name + "'");
    return false;
  }
  pendingScene_ = name;
  return true;
}

bool Runtime::LoadSceneNow(const std::string& name) {
  if (!LoadScene(name)) return false;
  ProcessSceneLoad();
  return true;
}

void Runtime::ResetScene(const std::string& name) {
  for (auto& s : systems_) s->SceneUnloading();
  scene_->DestroyAll();
  scene_ = std::make_unique<Scene>(name);
  hookLists_.version = UINT64_MAX;
  for (auto& s : systems_) s->SceneLoaded();
}

void Runtime::ProcessSceneLoad() {
  if (pendingScene_.empty()) return;
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  const SceneRegistry::Builder* builder = SceneRegistry::Find(name);
  for (auto& s : systems_) s->SceneUnloading();
  scene_->DestroyAll();
  scene_ = std::make_unique<Scene>(name);
  hookLists_.version = UINT64_MAX;
  Log::Info("Loading scene " + name);
  {
    BuildScope scope(*scene_);
    (*builder)();
  }
  if (!scene_->startError().empty()) Log::Error("The scene " + name + " cannot start: " + scene_->startError());
  for (auto& s : systems_) s->SceneLoaded();
}

const std::vector<Component*>& Runtime::HookList(uint8_t hook) {
  HookLists& h = hookLists_;
  const std::vector<Component*>& all = scene_->updateList();
  if (h.version != scene_->hierarchyVersion() || h.from != all.size()) {
    h.fixedUpdate.clear();
    h.update.clear();
    h.lateUpdate.clear();
    for (Component* c : all) {
      if (!c) continue;
      const uint8_t hooks = c->frameHooks();
      if (hooks & kFixedUpdateHook) h.fixedUpdate.push_back(c);
      if (hooks & kUpdateHook) h.update.push_back(c);
      if (hooks & kLateUpdateHook) h.lateUpdate.push_back(c);
    }
    h.version = scene_->hierarchyVersion();
    h.from = all.size();
  }
  return hook == kFixedUpdateHook ? h.fixedUpdate : hook == kUpdateHook ? h.update : h.lateUpdate;
}

template <uint8_t Hook, void (Component::*Call)()>
void Runtime::RunHook() {
  // By index up to the length at the start: a hook may register components (the list is only
  // cut again at the next call), and none is freed before the end of the frame.
  const std::vector<Component*>& list = HookList(Hook);
  for (size_t i = 0, n = list.size(); i < n; ++i) {
    Component* comp = list[i];
    if (comp->isActiveAndEnabled() && comp->started()) (comp->*Call)();
  }
}

void Runtime::FixedPhase() {
  FrameClock& c = clock_;
  c.accumulator += c.deltaTime;
  double maxCatchUp = c.maximumDeltaTime;
  if (c.accumulator > maxCatchUp) c.accumulator = maxCatchUp;
  const double step = c.fixedDeltaTime;
  // A hair of tolerance so 0.02 accumulated from float frame times is not lost to rounding.
  while (step > 0 && c.accumulator + 1e-7 >= step) {
    c.accumulator -= step;
    c.inFixedStep = true;
    c.fixedTime += step;
    c.fixedStepCount++;
    scene_->RunPendingStarts();
    RunHook<kFixedUpdateHook, &Component::FixedUpdate>();
    for (auto& s : systems_) s->FixedStep(static_cast<float>(step));
    scheduler_->RunFixedStep(c.fixedStepCount);
    c.inFixedStep = false;
  }
}

void Runtime::RunFrame(double dt) {
  FrameClock& c = clock_;
  if (dt < 0) dt = 0;
  c.frameCount++;
  c.unscaledDeltaTime = static_cast<float>(dt);
  c.unscaledTime += dt;
  c.deltaTime = static_cast<float>(dt * c.timeScale);
  c.time += static_cast<double>(c.deltaTime);

  for (auto& s : systems_) s->BeginFrame();
  FixedPhase();

  scene_->RunPendingStarts();
  RunHook<kUpdateHook, &Component::Update>();
  scheduler_->RunFrame();
  RunHook<kLateUpdateHook, &Component::LateUpdate>();
  MainThreadQueue::Drain();  // continuations of tasks resume here, on this thread
  for (auto& hook : frameHooks_) hook();
  for (auto& s : systems_) s->EndFrame();
  scene_->FlushDestroyed();
  ProcessSceneLoad();
  for (auto& s : systems_) s->Render();
}

SceneObject& NewObject(std::string name, Transform* parent) {
  return Runtime::Current().scene().CreateObject(std::move(name), parent);
}

SceneObject& Instantiate(const Template& t, Transform* parent) { return t.Instantiate(parent); }

SceneObject& Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
  return t.Instantiate(parent, position, rotation);
}

void Destroy(SceneObject* object, float delay) {
  if (!object) return;
  Scene* scene = object->scene();
  if (!scene) return;
  if (delay <= 0) {
    scene->RequestDestroy(*object);
    return;
  }
  // Delayed destruction rides on a hidden host so it survives the object's own routines.
  ObjRef<SceneObject> ref(object);
  Runtime::Current().scheduler().Invoke(
      nullptr,
      [ref]() {
        if (SceneObject* o = ref.get()) {
          if (o->scene()) o->scene()->RequestDestroy(*o);
        }
      },
      delay);
}

}  // namespace qs
