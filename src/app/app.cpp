#include "app/app.h"
#include "app/frame_stats.h"
#include "app/menu_autopilot.h"
#include "app/shift_runs.h"

#include <cctype>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "content/game_scene.h"
#include "core/dev_keys.h"
#include "core/event_bus.h"
#include "core/fsm.h"
#include "core/random_picks.h"
#include "crane/autopilot.h"
#include "crane/spreader.h"
#include "data/game_status_so.h"
#include "data/player_profile_so.h"
#include "flow/game_manager.h"
#include "input/input_run_options.h"
#include "input/persisted_input.h"
#include "input/player_bindings.h"
#include "input/shift_recorder.h"
#include "online/leaderboards.h"
#include "platform/audio/audio_system.h"
#include "platform/backend/backend_settings.h"
#include "platform/content/paths.h"
#include "platform/content/resources.h"
#include "platform/device/application.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/device/preferences.h"
#include "platform/input/input_system.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/loop/trace.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/scene/template.h"
#include "platform/ui/font_library.h"
#include "screens/set_locale.h"

namespace qs {
namespace {

constexpr double kHeadlessFrameTime = 1.0 / 60.0;
// A headless run given no --frames or --seconds that has not ended by then is stuck.
constexpr double kSafetyLimitSeconds = 3600.0;
// Workers or helper processes that parse the art at start: past a few, more (each thread with its
// own malloc arena) add memory faster than they save time.
constexpr size_t kArtParsers = 4;
// kStartThreads: a headless run stays one thread for as long as it can. The first other thread
// turns every malloc and free (glibc) and every shared_ptr count (libstdc++) into locked, atomic
// operations for the rest of the process: measured side by side, a headless shift's 8,000 frames
// then took 14-40 % longer, more than parsing on workers saved at start. A window's run has SDL's
// and OpenAL's threads anyway.

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What the command line asks for that this build or this machine cannot give; empty when the
// run can start. Checked before anything is written, so a refused run leaves nothing behind.
std::string CheckRequest(const Options& o) {
  if (!o.scene.empty() && !SceneRegistry::Find(o.scene)) {
    return "there is no scene '" + o.scene + "' (the scenes are " + SceneList() + ")";
  }
  const auto& timetables = game_scene::TimetableNames();
  if (o.timetable && *o.timetable >= static_cast<int>(timetables.size())) {
    return "--timetable " + std::to_string(*o.timetable) + ": there is no timetable " + std::to_string(*o.timetable) +
           " (there are " + std::to_string(timetables.size()) + ", 0 to " + std::to_string(timetables.size() - 1) + ")";
  }
  if (!o.weather.empty()) {
    // As the game manager matches it: the resource name or its last part, in any case.
    const std::string wanted = Lower(o.weather);
    std::string known;
    bool found = false;
    for (const std::string& name : game_scene::WeatherNames()) {
      const std::string last = Lower(name.substr(name.rfind('/') + 1));
      found = found || Lower(name) == wanted || last == wanted;
      known += (known.empty() ? "" : ", ") + last;
    }
    if (!found) return "--weather: there is no weather preset '" + o.weather + "' (there are: " + known + ")";
  }
  // The screenshot's missing folders are made when it is written; the trace's must exist.
  if (std::string why = o.screenshot.empty() ? "" : Files::CheckWritableTarget(o.screenshot, true); !why.empty()) {
    return "--screenshot " + o.screenshot + ": " + why;
  }
  if (std::string why = o.trace.empty() ? "" : Files::CheckWritableTarget(o.trace); !why.empty()) {
    return "--trace " + o.trace + ": " + why;
  }
  if (std::string why = o.frameStats.empty() ? "" : Files::CheckWritableTarget(o.frameStats); !why.empty()) {
    return "--frame-stats " + o.frameStats + ": " + why;
  }
  if (std::string why = o.record.empty() ? "" : Files::CheckWritableTarget(o.record); !why.empty()) {
    return "--record " + o.record + ": " + why;
  }
  if (!o.replay.empty()) {
    std::string why;
    if (!InputMapper::PersistedInput::Load(ReplayPath(o.replay), &why)) return "--replay " + o.replay + ": " + why;
  }
  return "";
}

// Leftovers of saves that a kill interrupted in an earlier run.
void RemoveStaleSaves() {
  Files::RemoveStaleTemporaries(Device::PersistentDataFolder(),
                                {PlayerProfileSO::FILE_NAME, Preferences::FILE_NAME, Device::STORED_ID_FILE,
                                 InputMapper::PlayerBindings::FILE_NAME});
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

AppRun::AppRun(const Options& options, const RunHooks* hooks) : o_(options), hooks_(hooks) {}

AppRun::~AppRun() = default;

int AppRun::Begin() {
  // The run's whole world: a fresh one, whatever ran before in this process.
  runtime_ = std::make_unique<Runtime>();
  Runtime& rt = *runtime_;
  rt.SetHeadless(o_.headless);
  // The data folder first: a replay named on the command line is looked for there.
  if (!o_.dataDir.empty()) Device::SetPersistentDataPath(o_.dataDir);
  if (std::string refused = CheckRequest(o_); !refused.empty()) {
    std::fprintf(stderr, "quayside: %s\n", refused.c_str());
    return 2;
  }
  // Reading fontconfig's configuration takes a fifth of a start: it is read beside the scene's
  // build (in a helper process while the run is one thread, see kStartThreads) instead of holding
  // up the first text laid out.
  FontLibrary::FindFilesAhead();
  // A recorded run is always seeded, so it can be played again.
  seed_ = o_.record.empty() ? o_.seed : RecordingSeed(o_);
  if (seed_) {
    Random::Seed(*seed_);
    // The collection helpers' own generator too, so a seeded run repeats exactly.
    CollectionsExtensionMethods::SeedForTests(*seed_);
  }
  GameManager::SetShiftChoice({o_.timetable, o_.weather});
  SetLocale::SetRunLocale(o_.locale);
  // Input first: it polls the window's events that the others react to.
  InputSystem& input = rt.AddSystem<InputSystem>();
  input.SetQuitHook([] { Application::Quit(); });
  // Refused before the trace is started: a bad script leaves no file behind.
  if (!o_.inputScript.empty() && !input.LoadScript(o_.inputScript)) return 2;  // logged with the reason
  if (hooks_ && hooks_->prepare && !hooks_->prepare(rt, input)) return 2;
  // The player's keys (a verified run brings the recorded ones), then the recorder, which reads
  // each frame's input right after the input system gathered it.
  const InputMapper::InputSO* keyboard = ShippedKeyboard();
  if (!rt.GetSystem<InputMapper::PlayerBindings>()) {
    rt.AddSystem<InputMapper::PlayerBindings>(InputMapper::PlayerBindings::LoadFile(keyboard), keyboard);
  }
  if (!o_.record.empty()) rt.AddSystem<InputMapper::ShiftRecorder>();
  if (o_.recordActuators || !o_.replay.empty()) {
    auto& run = rt.AddSystem<InputMapper::InputRunOptions>();
    run.recordActuators = o_.recordActuators;
    run.replayFile = o_.replay.empty() ? "" : ReplayPath(o_.replay);
  }
  if (!o_.trace.empty() && !Trace::Open(o_.trace)) return 2;
  InstallTraceObservers();
  RemoveStaleSaves();
  if (o_.autopilot) rt.AddSystem<AutopilotSystem>();
  // The menus' player too, for a run that starts in the menu or asks for several games.
  const std::string firstScene = o_.scene.empty() ? DefaultSceneName() : o_.scene;
  if (o_.autopilot && (firstScene == "MainMenu" || o_.loops)) {
    menuPilot_ = &rt.AddSystem<MenuAutopilot>(o_.loops.value_or(1));
  }
  if (o_.devKeys) rt.AddSystem<DevKeys>();
  rt.AddSystem<PhysicsSystem>();
  // Headless: no audio device at all (the tests' own runtimes play on the null driver).
  rt.AddSystem<AudioSystem>(o_.headless ? AudioOutput::None : AudioOutput::Device);
  render_ = &rt.AddSystem<RenderSystem>(o_.headless ? RenderOutput::Offscreen : RenderOutput::Window);
  if (!o_.screenshot.empty()) render_->RequestScreenshot(o_.screenshot, static_cast<uint64_t>(*o_.atFrame));
  // A headless run draws nothing but its screenshot: without one, the art keeps no parsed trees
  // for a drawing that never comes.
  const bool draws = !o_.headless || !o_.screenshot.empty();
  Sprites::KeepParsedDocuments(draws);
  // Parsing the art is half of a start: while the scene is being built, a few workers parse it
  // for a run that draws (they keep the trees), helper processes for one that does not (see
  // kStartThreads).
  Sprites::ParseAhead(kArtParsers, draws ? ArtParseAhead::Where::Workers : ArtParseAhead::Where::Auto);
  if (o_.expert || !o_.goal.empty()) {
    // The shared game state outlives scenes: set it before the first one, as the menu would.
    if (GameStatusSO* status = Resources::Load<GameStatusSO>("GameStatus")) {
      if (o_.expert) status->expertMode = true;
      if (!o_.goal.empty()) {
        status->gameGoal =
            o_.goal == "unloading" ? GameStatusSO::GameGoal::UnloadingCargo : GameStatusSO::GameGoal::LoadingCargo;
      }
    }
  }
  rt.LoadSceneNow(firstScene);
  recorder_ = rt.GetSystem<InputMapper::ShiftRecorder>();
  // What the recording keeps of the start: the profile and locale as the scene found them.
  if (!o_.record.empty()) recording_ = StartRecording(o_, *seed_);
  // With a server set up, the online service starts with the game (a login and the re-send of
  // unsent best scores, in the background); without one the game plays offline and quietly.
  if (Files::Exists(Paths::Join(Device::PersistentDataPath(), BackendSettings::kFileName))) {
    Leaderboards::instance()->Spawn();
  }

  failure_ = StartFailure();
  replayed_ = hooks_ && hooks_->nextFrameTime;
  limited_ = o_.frames || o_.seconds || replayed_;
  lastFrame_ = std::chrono::steady_clock::now();
  return -1;
}

// The first reason the run failed; the run then stops, exits with 1 and its summary says so.
std::string AppRun::StartFailure() const {
  const std::string& why = runtime_->scene().startError();
  return why.empty() ? why : "The scene " + runtime_->scene().name() + " cannot start: " + why;
}

bool AppRun::Frame() {
  Runtime& rt = *runtime_;
  if (!failure_.empty()) return false;
  if (o_.frames && static_cast<int64_t>(rt.clock().frameCount) >= *o_.frames) return false;
  if (o_.seconds && rt.clock().time >= *o_.seconds - 1e-9) return false;
  if (Application::IsQuitRequested()) return false;
  // A headless game without a limit ends with the game: its manager has stopped after outgame.
  // One driven by the menus' autopilot ends back in the menu after its games.
  if (menuPilot_ ? menuPilot_->done()
                 : o_.headless && !limited_ && o_.screenshot.empty() && GameManager::IsGameOver()) {
    return false;
  }
  if (o_.headless && (!limited_ || replayed_) && rt.clock().time >= kSafetyLimitSeconds) {
    failure_ = "The run reached the safety limit of one hour of game time";
    Log::Error(failure_);
    return false;
  }
  double dt = kHeadlessFrameTime;
  if (replayed_) {
    std::optional<double> next = hooks_->nextFrameTime();
    if (!next) return false;
    dt = *next;
  } else if (!o_.headless && !steadyPace_) {
    auto now = std::chrono::steady_clock::now();
    dt = std::chrono::duration<double>(now - lastFrame_).count();
    lastFrame_ = now;
    if (dt > 0.1) dt = 0.1;  // a stall (window drag, breakpoint, a hidden tab) is not game time
  }
  if (recorder_) recorder_->AddFrameTime(dt);
  const auto frameFrom = std::chrono::steady_clock::now();
  rt.RunFrame(dt);
  if (!o_.frameStats.empty()) {
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameFrom).count();
    frameStats_.Add(std::max(0.0, took - render_->lastWaitSeconds()));
  }
  // A later scene (the menu's choice) may fail to start as well.
  failure_ = StartFailure();
  // A screenshot run ends once its picture is written, unless told to run longer.
  if (!o_.screenshot.empty() && !limited_ && static_cast<int64_t>(rt.clock().frameCount) >= *o_.atFrame) {
    return false;
  }
  return failure_.empty();
}

int AppRun::End() {
  Runtime& rt = *runtime_;
  // A best score on its way gets a moment to arrive; one that does not is sent at the next start.
  LeaderboardsService::FinishPending(std::chrono::seconds(3));

  // Every output asked for is in place, or the run failed.
  for (const std::string& why : render_->TakeScreenshotFailures()) {
    if (failure_.empty()) failure_ = why;
  }
  if (!Trace::Close() && failure_.empty()) failure_ = "The trace " + o_.trace + " could not be written";
  if (!o_.frameStats.empty() && !frameStats_.Write(o_.frameStats) && failure_.empty()) {
    failure_ = "The frame statistics " + o_.frameStats + " could not be written";
  }
  if (recording_ && !FinishRecording(*recording_, o_.record, rt, *recorder_) && failure_.empty()) {
    failure_ = "The recording " + o_.record + " could not be written";
  }
  if (hooks_ && hooks_->finished) hooks_->finished(rt, failure_);

  if (o_.summary) {
    nlohmann::ordered_json s;
    s["frames"] = rt.clock().frameCount;
    s["gameTime"] = Trace::RoundedTime(rt.clock().time);
    s["scene"] = rt.scene().name();
    RunSummary::Fill(s);
    if (Spreader* spreader = FindObjectOfType<Spreader>()) {
      glm::vec3 p = spreader->transform().position();
      s["spreader"] = {{"x", Trace::RoundedTime(p.x)}, {"y", Trace::RoundedTime(p.y)}};
    }
    if (menuPilot_) {
      nlohmann::ordered_json games = nlohmann::ordered_json::array();
      for (const MenuAutopilot::Game& g : menuPilot_->played()) {
        games.push_back({{"expertMode", g.expertMode},
                         {"normalDrops", g.normalDrops},
                         {"goodDrops", g.goodDrops},
                         {"perfectDrops", g.perfectDrops},
                         {"hits", g.hits},
                         {"total", g.total},
                         {"best", g.best}});
      }
      s["games"] = games;
    }
    s["status"] = failure_.empty() ? "ok" : "error";
    if (!failure_.empty()) s["error"] = failure_;
    s["errors"] = Log::ErrorCount();
    std::printf("%s\n", s.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    std::fflush(stdout);
  }
  return failure_.empty() ? 0 : 1;
}

int RunApp(const Options& o, const RunHooks* hooks) {
  if (!o.verify.empty()) return RunVerify(o);
  auto run = std::make_unique<AppRun>(o, hooks);
  if (const int refused = run->Begin(); refused >= 0) return refused;
  return DriveFrames(std::move(run));
}

}  // namespace qs
