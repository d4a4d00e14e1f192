/*
 * Records what a run needs to be played again, and replays such a recording to check it. A
 * recording is begun with the run's choices and settings and completed at its end with frame
 * times, input and score. Verification refuses a file it cannot use, then sets up a scratch data
 * folder and drives RunApp through hooks that supply the recorded input and frame times and
 * collect the results. The replay is consistent when it did not fail, lasted as many frames and
 * read the same input; the score is compared separately.
 */
#include "app/shift_runs.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

#include "app/app.h"
#include "content/game_scene.h"
#include "data/game_version_helper.h"
#include "data/input_so.h"
#include "data/player_profile_so.h"
#include "data/profile.h"
#include "input/input_bindings.h"
#include "input/player_bindings.h"
#include "input/shift_recorder.h"
#include "platform/content/localization.h"
#include "platform/content/paths.h"
#include "platform/content/resources.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/input/input_system.h"
#include "platform/loop/runtime.h"
#include "platform/loop/trace.h"

namespace qs {
namespace {

using InputMapper::ShiftRecording;

// Who the player is does not change how the game plays; it stays out of the recording.
constexpr const char* kIdentityFields[] = {"nickname", "dockname", "country"};

// Recording and replay both take their score from here, so the two are built the same way and can
// be compared directly. A summary without a score gives an empty object.
OrderedJson ScoreOfRun() {
  OrderedJson summary = OrderedJson::object();
  RunSummary::Fill(summary);
  auto it = summary.find("score");
  return it == summary.end() ? OrderedJson::object() : *it;
}

OrderedJson ProfileForRecording() {
  PlayerProfileSO* profile = Resources::Load<PlayerProfileSO>(Profile::ASSET_NAME);
  if (!profile) return OrderedJson::object();
  profile->Load();  // read once per run: a scene that already did so changes nothing
  OrderedJson fields = JsonFields::ToOrderedJson(*profile);
  for (const char* name : kIdentityFields) fields.erase(name);
  return fields;
}

// A folder of its own under the system's temporary folder; "" when none could be made.
std::string MakeScratchFolder() {
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the X's in place, so the pattern
  // must be writable and holds the folder's real name afterwards.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = Paths::Join(tmp && *tmp ? tmp : "/tmp", "quayside-verify-XXXXXX");
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// A non-empty refused means nothing was played, and the other fields keep their defaults.
struct Verdict {
  std::string refused;  // why the recording was not played; "" when it was
  bool consistent = false;
  std::string reason;  // why it is not consistent
  OrderedJson score = OrderedJson::object();
  uint64_t frames = 0;
  double gameTime = 0;
};

// r may be null only when v.refused is set, since the other branch reads the recording through it.
void PrintVerdict(const std::string& file, const ShiftRecording* r, const Verdict& v) {
  OrderedJson line;
  line["recording"] = file;
  if (!v.refused.empty()) {
    line["consistent"] = false;
    line["refused"] = v.refused;
  } else {
    line["consistent"] = v.consistent;
    if (!v.consistent) line["reason"] = v.reason;
    // Kept apart from consistent: a replay can follow the recorded input exactly and still yield
    // another score than the file claims.
    line["scoreMatches"] = v.score == r->score;
    line["version"] = r->version;
    line["bundle"] = r->bundle;
    line["seed"] = r->seed;
    line["frames"] = v.frames;
    line["gameTime"] = Trace::RoundedTime(v.gameTime);
    line["score"] = v.score;
    line["recordedScore"] = r->score;
  }
  std::printf("%s\n", JsonFields::Dump(line).c_str());
  std::fflush(stdout);
}

// The reason goes to stderr for people and into the JSON line on stdout for programs. It returns
// the exit status, so a caller can refuse and leave in one statement.
int Refuse(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "quayside: --verify %s: refused: %s\n", file.c_str(), why.c_str());
  Verdict v;
  v.refused = why;
  PrintVerdict(file, nullptr, v);
  return 2;
}

// The first frame at which two timelines differ, or "" when they are the same.
std::string FirstDifference(const std::vector<InputScriptStep>& expected, const std::vector<InputScriptStep>& got) {
  // The shared length is compared first; after it at most one timeline has steps left, and the
  // first of those is the difference.
  const size_t n = std::min(expected.size(), got.size());
  for (size_t i = 0; i < n; ++i) {
    const OrderedJson a = InputScript::StepToJson(expected[i]);
    const OrderedJson b = InputScript::StepToJson(got[i]);
    // The earlier frame is where the runs part: if the recording has a step at frame 20 and the
    // game read its next one at 25, they already differ at 20.
    if (a != b)
      return "at frame " + std::to_string(std::min(expected[i].frame, got[i].frame)) + " the game read " + b.dump() +
             " where the recording has " + a.dump();
  }
  if (expected.size() > n)
    return "the recording's input from frame " + std::to_string(expected[n].frame) + " never reached the game";
  if (got.size() > n)
    return "at frame " + std::to_string(got[n].frame) + " the game read input the recording does not have";
  return "";
}

}  // namespace

uint32_t RecordingSeed(const Options& o) {
  // Tests whether a seed was given, not its value, so a seed of 0 is kept.
  if (o.seed) return *o.seed;
  const uint32_t seed = std::random_device{}();
  Log::Info("Recording with seed " + std::to_string(seed));
  return seed;
}

const InputMapper::InputSO* ShippedKeyboard() {
  const auto& names = game_scene::InputDescriptionNames();
  return names.empty() ? nullptr : Resources::Load<InputMapper::InputSO>(names.front());
}

std::string ReplayPath(const std::string& replay) {
  // "run1" is looked up in the persistent data folder, while "./run1" starts from the working
  // directory. If the path cannot be made absolute, it is returned as it stands.
  std::filesystem::path path = replay.find('/') == std::string::npos
                                   ? std::filesystem::path(Paths::Join(Device::PersistentDataFolder(), replay))
                                   : std::filesystem::path(replay);
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path.string() : absolute.string();
}

ShiftRecording StartRecording(const Options& o, uint32_t seed) {
  ShiftRecording r;
  const GameVersion& version = GameVersionHelper::instance().loadedData;
  r.version = version.version;
  r.bundle = version.bundle;
  r.seed = seed;
  // Taken from the running scene and not from the options, so the recording names the scene that
  // was really loaded.
  r.choices.scene = Runtime::Current().scene().name();
  r.choices.expert = o.expert;
  r.choices.goal = o.goal;
  r.choices.timetable = o.timetable;
  r.choices.weather = o.weather;
  r.choices.devKeys = o.devKeys;
  r.locale = Localization::CurrentLocaleName();
  r.profile = ProfileForRecording();
  // Without a PlayerBindings system the recording's bindings stay as they were constructed.
  if (const InputMapper::PlayerBindings* bindings = InputMapper::PlayerBindings::current()) {
    r.bindings = bindings->bindings().ToJson();
  }
  return r;
}

bool FinishRecording(ShiftRecording& r, const std::string& path, Runtime& rt,
                     const InputMapper::ShiftRecorder& recorder) {
  // Completes the recording StartRecording began, so rt and recorder must belong to that same run.
  // A failed write still leaves r filled in.
  r.frameTimes = recorder.frameTimes();
  r.timeline = recorder.timeline();
  r.gameTime = rt.clock().time;
  r.score = ScoreOfRun();
  if (!Files::WriteAllText(path, r.ToFileText(), FileAccess::Shared)) return false;
  Log::Info("Recording saved to: " + path + " (" + std::to_string(r.frames()) + " frames)");
  return true;
}

// Every check of the recording's contents comes before the scratch folder is made, so a file
// refused by them leaves nothing to clean up.
int RunVerify(const Options& o) {
  // Where the recording is read and checked; the run itself plays in a fresh runtime of its own
  // (RunApp's), as a fresh program plays it: every data asset from its file, none as an earlier
  // run in this process left it (its profile, expert mode, counters).
  Runtime checking;
  const std::string& file = o.verify;
  if (!Files::Exists(file)) return Refuse(file, "there is no such file");
  std::optional<std::string> text = Files::ReadAllText(file, ShiftRecording::kMaxFileBytes);
  if (!text) {
    // Shifting by 20 divides by 1048576, turning bytes into whole megabytes.
    return Refuse(file, "it cannot be read (not a regular file, or larger than " +
                            std::to_string(ShiftRecording::kMaxFileBytes >> 20) + " MB)");
  }
  std::string why;
  std::optional<ShiftRecording> recording = ShiftRecording::Parse(*text, &why);
  if (!recording) return Refuse(file, why);
  const ShiftRecording& r = *recording;
  const GameVersion& version = GameVersionHelper::instance().loadedData;
  if (r.version != version.version || r.bundle != version.bundle) {
    return Refuse(file, "it was made by version " + r.version + " (build " + r.bundle + "); this is version " +
                            version.version + " (build " + version.bundle + "), which may play it differently");
  }
  // Parsed into an object of its own, which is later written to the scratch folder for the run to
  // load.
  PlayerProfileSO profile;
  if (JsonReadResult read = profile.FromFileText(JsonFields::Dump(r.profile)); !read) {
    return Refuse(file, "its profile does not read: " + read.error);
  }
  const InputMapper::InputSO* keyboard = ShippedKeyboard();
  std::optional<InputMapper::InputBindings> bindings = InputMapper::InputBindings::FromJson(r.bindings, keyboard, &why);
  if (!bindings) return Refuse(file, "its key bindings do not read: " + why);
  if (!Localization::SetLocale(r.locale)) return Refuse(file, "its locale \"" + r.locale + "\" is none this game has");

  // The run plays in a data folder of its own, with the recorded profile in it: the player's
  // profile and files are never read or written.
  const std::string scratch = MakeScratchFolder();
  if (scratch.empty()) return Refuse(file, "no temporary folder could be made");
  // Set up as soon as the folder exists, so every return below removes it, refusals included. The
  // error code keeps a failed removal from throwing out of the destructor.
  struct RemoveScratch {
    std::string dir;
    ~RemoveScratch() {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  } removeScratch{scratch};
  // Must be in place before RunApp, as the run finds its profile through dataDir.
  if (!Files::WriteAllText(Paths::Join(scratch, PlayerProfileSO::FILE_NAME), profile.ToFileText())) {
    return Refuse(file, "the recorded profile could not be set up in " + scratch);
  }

  // The choices that shape play come from the recording; only the trace setting is taken from this
  // command line.
  Options run;
  run.headless = true;
  run.seed = r.seed;
  run.scene = r.choices.scene;
  run.expert = r.choices.expert;
  run.goal = r.choices.goal;
  run.timetable = r.choices.timetable;
  run.weather = r.choices.weather;
  run.devKeys = r.choices.devKeys;
  run.dataDir = scratch;
  run.trace = o.trace;

  // The hooks capture these by reference, so they must outlive the RunApp call; the verdict is
  // drawn from them once it has returned.
  Verdict v;
  size_t nextFrame = 0;
  std::vector<InputScriptStep> replayed;
  std::string failure;
  RunHooks hooks;
  hooks.prepare = [&](Runtime& rt, InputSystem& input) {
    // The run's own world: its locale, and the keys read against its own keyboard asset (both
    // read above already, so they read here too).
    Localization::SetLocale(r.locale);
    const InputMapper::InputSO* runKeyboard = ShippedKeyboard();
    std::string unused;
    std::optional<InputMapper::InputBindings> runBindings =
        InputMapper::InputBindings::FromJson(r.bindings, runKeyboard, &unused);
    if (!runBindings) return false;
    // Records what the replayed game reads, which is later held against the recording's own
    // timeline.
    rt.AddSystem<InputMapper::ShiftRecorder>();
    rt.AddSystem<InputMapper::PlayerBindings>(*runBindings, runKeyboard);
    return input.LoadScriptText(JsonFields::Dump(ShiftRecording::TimelineJson(r.timeline)), file);
  };
  // Hands out the recorded times in order: with 3 of them the first three calls return a time and
  // the fourth returns nullopt.
  hooks.nextFrameTime = [&]() -> std::optional<double> {
    if (nextFrame >= r.frameTimes.size()) return std::nullopt;
    return r.frameTimes[nextFrame++];
  };
  // Copies the results out of the run's own runtime, which is not the one named checking above.
  // Without a recorder replayed stays empty, and any recorded input then counts as never having
  // reached the game.
  hooks.finished = [&](Runtime& rt, const std::string& why) {
    failure = why;
    v.frames = rt.clock().frameCount;
    v.gameTime = rt.clock().time;
    if (const auto* recorder = rt.GetSystem<InputMapper::ShiftRecorder>()) replayed = recorder->timeline();
    v.score = ScoreOfRun();
  };
  const int status = RunApp(run, &hooks);
  // Status 2 is the only one treated as a refusal; a run that failed while playing is reported
  // through failure and ends in exit status 1.
  if (status == 2) return Refuse(file, "the recorded run cannot be set up (the log says why)");

  // Only the first reason is kept, the broadest first. A 600-frame recording whose replay stops at
  // frame 450 is reported as ending early, not as missing the input that would have followed.
  if (!failure.empty()) {
    v.reason = "the run failed: " + failure;
  } else if (v.frames != r.frames()) {
    v.reason = "the game ended at frame " + std::to_string(v.frames) + "; the recording goes on to frame " +
               std::to_string(r.frames());
  } else {
    v.reason = FirstDifference(r.timeline, replayed);
  }
  v.consistent = v.reason.empty();
  PrintVerdict(file, &r, v);
  // Both conditions are needed for 0: the same input with another score still returns 1.
  return v.consistent && v.score == r.score ? 0 : 1;
}

}  // namespace qs
