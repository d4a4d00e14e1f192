#include "app/app.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "content/autopilot.h"
#include "core/collections_extension_methods.h"
#include "core/dev_keys.h"
#include "crane/spreader.h"
#include "flow/game_manager.h"
#include "flow/game_status_so.h"
#include "platform/content/resources.h"
#include "core/event_bus.h"
#include "core/fsm.h"
#include "platform/content/paths.h"
#include "platform/device/application.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/loop/trace.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"

namespace qs {
namespace {

constexpr double kHeadlessFrameTime = 1.0 / 60.0;
constexpr double kSafetyLimitSeconds = 3600.0;  // no headless run plays more than an hour

// Options whose subsystems are not part of this build yet: refuse them clearly.
std::string UnavailableOption(const Options& o) {
  if (!o.replay.empty()) return "--replay";
  return "";
}

}  // namespace

void InstallTraceObservers() {
  EventBus::SetRaiseObserver([](const GameEvent& e) {
    if (!Trace::enabled()) return;
    nlohmann::ordered_json rec;
    rec["event"] = e.Name();
    e.WriteFields(rec);
    Trace::Write(rec);
  });
  FSMTrace::SetObserver([](const char* actor, const char* state) {
    if (!Trace::enabled()) return;
    Trace::Write(nlohmann::ordered_json{{"actor", actor}, {"state", state}});
  });
}

std::string DefaultSceneName() {
  for (const char* name : {"MainMenu", "Game", "Empty"}) {
    if (SceneRegistry::Find(name)) return name;
  }
  return "Empty";
}

int RunApp(const Options& o) {
  if (std::string missing = UnavailableOption(o); !missing.empty()) {
    std::fprintf(stderr, "quayside: %s is not available in this build yet\n", missing.c_str());
    return 2;
  }
  if (o.seed) {
    Random::Seed(*o.seed);
    // The collection helpers' own generator too, so a seeded run repeats exactly.
    CollectionsExtensionMethods::SeedForTests(*o.seed);
  }
  if (!o.dataDir.empty()) Device::SetPersistentDataPath(o.dataDir);
  if (!o.trace.empty() && !Trace::Open(o.trace)) return 1;
  InstallTraceObservers();
  Log::ResetCounts();
  Application::ClearQuit();

  GameManager::ResetRunState();
  GameManager::SetShiftChoice({o.timetable, o.weather});
  Runtime rt;
  rt.SetHeadless(o.headless);
  // Input first: it polls the window's events that the others react to.
  InputSystem& input = rt.AddSystem<InputSystem>();
  input.SetQuitHook([] { Application::Quit(); });
  if (!o.inputScript.empty() && !input.LoadScript(o.inputScript)) {
    std::fprintf(stderr, "quayside: cannot use the input script %s (see the log above)\n", o.inputScript.c_str());
    return 2;
  }
  if (o.autopilot) rt.AddSystem<AutopilotSystem>();
  if (o.devKeys) rt.AddSystem<DevKeys>();
  rt.AddSystem<PhysicsSystem>();
  rt.AddSystem<AudioSystem>(o.headless);
  RenderSystem& render = rt.AddSystem<RenderSystem>(o.headless ? RenderOutput::Offscreen : RenderOutput::Window);
  if (!o.screenshot.empty()) render.RequestScreenshot(o.screenshot, static_cast<uint64_t>(*o.atFrame));
  if (o.expert || !o.goal.empty()) {
    // The shared game state outlives scenes: set it before the first one, as the menu would.
    if (GameStatusSO* status = Resources::Load<GameStatusSO>("GameStatus")) {
      if (o.expert) status->expertMode = true;
      if (!o.goal.empty()) {
        status->gameGoal = o.goal == "unloading" ? GameStatusSO::GameGoal::UnloadingCargo
                                                 : GameStatusSO::GameGoal::LoadingCargo;
      }
    }
  }
  std::string sceneName = o.scene.empty() ? DefaultSceneName() : o.scene;
  if (!rt.LoadSceneNow(sceneName)) {
    std::fprintf(stderr, "quayside: no scene named '%s'\n", sceneName.c_str());
    return 1;
  }

  bool failed = false;
  std::string status = "ok";
  auto lastFrame = std::chrono::steady_clock::now();
  for (;;) {
    if (o.frames && static_cast<int64_t>(rt.clock().frameCount) >= *o.frames) break;
    if (o.seconds && rt.clock().time >= *o.seconds - 1e-9) break;
    if (Application::IsQuitRequested()) break;
    // A headless game without a limit ends with the game: its manager has stopped after outgame.
    if (o.headless && !o.frames && !o.seconds && o.screenshot.empty() && GameManager::IsGameOver()) break;
    if (o.headless && rt.clock().time >= kSafetyLimitSeconds) {
      Log::Error("The run reached the safety limit of one hour of game time");
      failed = true;
      status = "safety limit";
      break;
    }
    double dt = kHeadlessFrameTime;
    if (!o.headless) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<double>(now - lastFrame).count();
      lastFrame = now;
      if (dt > 0.1) dt = 0.1;  // a stall (window drag, breakpoint) is not game time
    }
    rt.RunFrame(dt);
    // A screenshot run ends once its picture is written, unless told to run longer.
    if (!o.screenshot.empty() && !o.frames && !o.seconds &&
        static_cast<int64_t>(rt.clock().frameCount) >= *o.atFrame) {
      break;
    }
  }

  if (o.summary) {
    nlohmann::ordered_json s;
    s["frames"] = rt.clock().frameCount;
    s["gameTime"] = Trace::RoundedTime(rt.clock().time);
    s["scene"] = rt.scene().name();
    RunSummary::Fill(s);
    if (Spreader* spreader = FindObjectOfType<Spreader>()) {
      glm::vec3 p = spreader->transform().position();
      s["spreader"] = {{"x", Trace::RoundedTime(p.x)}, {"y", Trace::RoundedTime(p.y)}};
    }
    s["status"] = status;
    s["errors"] = Log::ErrorCount();
    std::printf("%s\n", s.dump().c_str());
    std::fflush(stdout);
  }
  Trace::Close();
  return failed ? 1 : 0;
}

}  // namespace qs
