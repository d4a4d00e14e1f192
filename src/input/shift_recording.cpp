/*
 * Turns a recording into its one-line JSON text and back. ToFileText adds the members in a fixed
 * order and closes them with a digest of what came before; Parse reads the text into JSON and
 * hands it to Read, which checks the format, the version and the digest before it looks at the
 * other members. The small readers do not return errors: they throw Refused with a reason, and
 * Parse turns that into nullopt and the caller's error text.
 */
#include "input/shift_recording.h"

#include <cmath>
#include <cstdio>

#include "platform/device/digest.h"

namespace qs::InputMapper {
namespace {

// Part of the stored digest and of the compared string, so a bare hash without it does not match.
constexpr std::string_view kDigestPrefix = "sha256:";

// Not derived from std::exception, so handlers for JSON errors do not take it; code that calls
// Refuse has to run under Parse's own handler for this type.
struct Refused {
  std::string reason;
};
[[noreturn]] void Refuse(std::string reason) { throw Refused{std::move(reason)}; }

// The reference points into j, so it must not be kept after j is changed or gone.
const OrderedJson& Member(const OrderedJson& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end()) Refuse(std::string("it has no \"") + name + "\"");
  return *it;
}

std::string String(const OrderedJson& j, const char* name) {
  const OrderedJson& v = Member(j, name);
  if (!v.is_string()) Refuse(std::string("\"") + name + "\" is not a text");
  return v.get<std::string>();
}

bool Boolean(const OrderedJson& j, const char* name) {
  const OrderedJson& v = Member(j, name);
  if (!v.is_boolean()) Refuse(std::string("\"") + name + "\" is not true or false");
  return v.get<bool>();
}

// Only an unsigned JSON integer passes: 7 does, -1 and 7.0 do not. The type is tested first, so
// the value is not fetched from a member that is no number.
uint64_t Whole(const OrderedJson& j, const char* name, uint64_t max) {
  const OrderedJson& v = Member(j, name);
  if (!v.is_number_unsigned() || v.get<uint64_t>() > max) {
    Refuse(std::string("\"") + name + "\" is not a whole number from 0 to " + std::to_string(max));
  }
  return v.get<uint64_t>();
}

const OrderedJson& Object(const OrderedJson& j, const char* name) {
  const OrderedJson& v = Member(j, name);
  if (!v.is_object()) Refuse(std::string("\"") + name + "\" is not an object");
  return v;
}

// Scene and weather are taken as whatever text they hold; the goal alone is held against a fixed
// set, where the empty text also passes.
ShiftRecording::Choices ReadChoices(const OrderedJson& j) {
  ShiftRecording::Choices c;
  c.scene = String(j, "scene");
  c.expert = Boolean(j, "expert");
  c.goal = String(j, "goal");
  if (!c.goal.empty() && c.goal != "loading" && c.goal != "unloading")
    Refuse("the goal \"" + c.goal + "\" is none the game has");
  // The member has to be present even when no timetable was chosen: null then leaves the optional
  // empty, while a missing member is refused.
  const OrderedJson& t = Member(j, "timetable");
  if (!t.is_null()) {
    if (!t.is_number_unsigned() || t.get<uint64_t>() > 1000) Refuse("\"timetable\" is not an index or null");
    c.timetable = static_cast<int>(t.get<uint64_t>());
  }
  c.weather = String(j, "weather");
  c.devKeys = Boolean(j, "devKeys");
  return c;
}

// Undoes FrameTimesJson: [[0.02,3],[0.05,1]] with frames 4 gives 0.02, 0.02, 0.02, 0.05. The
// memory is reserved from frames before any entry is checked, so the caller must have bounded that
// number.
std::vector<double> ReadFrameTimes(const OrderedJson& j, uint64_t frames) {
  if (!j.is_array()) Refuse("\"frameTimes\" is not a list");
  std::vector<double> times;
  times.reserve(static_cast<size_t>(frames));
  for (const OrderedJson& run : j) {
    if (!run.is_array() || run.size() != 2 || !run[0].is_number() || !run[1].is_number_unsigned()) {
      Refuse("\"frameTimes\" holds an entry that is not [seconds, frames]");
    }
    const double dt = run[0].get<double>();
    const uint64_t count = run[1].get<uint64_t>();
    if (!(dt >= 0 && dt <= ShiftRecording::kMaxFrameSeconds) || count == 0) {
      Refuse("\"frameTimes\" holds a frame time of " + run[0].dump() + " s for " + run[1].dump() +
             " frames (from 0 to 1 s, for at least one frame)");
    }
    // Compared by subtraction because times.size() never exceeds frames here, while a sum with a
    // huge count could wrap round. With 10 frames and 8 filled, a count of 3 is refused before
    // anything is inserted.
    if (count > frames - times.size()) Refuse("\"frameTimes\" lists more frames than \"frames\"");
    times.insert(times.end(), static_cast<size_t>(count), dt);
  }
  if (times.size() != frames) Refuse("\"frameTimes\" lists fewer frames than \"frames\"");
  return times;
}

// Groups neighbouring equal times: 0.02, 0.02, 0.05 becomes [[0.02,2],[0.05,1]]. Only exactly
// equal values join a run, so the grouping itself rounds nothing.
OrderedJson FrameTimesJson(const std::vector<double>& times) {
  OrderedJson runs = OrderedJson::array();
  for (size_t i = 0; i < times.size();) {
    size_t j = i;
    while (j < times.size() && times[j] == times[i]) ++j;
    runs.push_back(OrderedJson::array({times[i], j - i}));
    i = j;
  }
  return runs;
}

OrderedJson ChoicesJson(const ShiftRecording::Choices& c) {
  OrderedJson j = OrderedJson::object();
  j["scene"] = c.scene;
  j["expert"] = c.expert;
  j["goal"] = c.goal;
  // An unset timetable is written as null and not left out, because ReadChoices insists on the
  // member.
  j["timetable"] = c.timetable ? OrderedJson(*c.timetable) : OrderedJson(nullptr);
  j["weather"] = c.weather;
  j["devKeys"] = c.devKeys;
  return j;
}

// Takes the document by value because it removes the digest from it. The contains test comes
// before doc["format"], since indexing a missing member would insert it.
ShiftRecording Read(OrderedJson doc) {
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != ShiftRecording::FORMAT) {
    Refuse("it is not a shift recording");
  }
  // Checked ahead of the digest, so a recording in another format is reported as that and not as a
  // changed file.
  const OrderedJson& formatVersion = Member(doc, "formatVersion");
  if (formatVersion != ShiftRecording::FORMAT_VERSION) {
    Refuse("it is in recording format " + formatVersion.dump() + "; this program reads format " +
           std::to_string(ShiftRecording::FORMAT_VERSION));
  }
  // The digest first: a file changed by hand is refused as such, whatever else it breaks.
  const std::string digest = String(doc, "digest");
  // The writer hashed the object before this member existed, so it has to go before the hash is
  // made again. The other members keep the file's order, which the hash depends on.
  doc.erase("digest");
  if (digest != ShiftRecording::DigestOf(doc)) {
    Refuse("it was changed after it was written (its digest does not match its content)");
  }

  ShiftRecording r;
  r.version = String(doc, "version");
  r.bundle = String(doc, "bundle");
  // The bound given to Whole makes this cast lossless.
  r.seed = static_cast<uint32_t>(Whole(doc, "seed", UINT32_MAX));
  r.choices = ReadChoices(Object(doc, "choices"));
  r.locale = String(doc, "locale");
  r.profile = Object(doc, "profile");
  r.bindings = Object(doc, "bindings");
  r.score = Object(doc, "score");
  const OrderedJson& gameTime = Member(doc, "gameTime");
  if (!gameTime.is_number() || !(gameTime.get<double>() >= 0)) Refuse("\"gameTime\" is not a number of seconds");
  r.gameTime = gameTime.get<double>();
  if (r.gameTime > ShiftRecording::kMaxGameSeconds) {
    Refuse("it holds " + gameTime.dump() + " s of game time, more than the hour a recording may hold");
  }
  // An hour at a thousand frames a second bounds what a re-simulation is asked to run.
  const uint64_t frames = Whole(doc, "frames", static_cast<uint64_t>(ShiftRecording::kMaxGameSeconds * 1000));
  // frames is at most 3600 * 1000 = 3,600,000 here, which limits the list this builds.
  r.frameTimes = ReadFrameTimes(Member(doc, "frameTimes"), frames);

  std::string why;
  std::optional<InputScript> script = InputScript::FromJson(Member(doc, "timeline"), &why);
  if (!script) Refuse("its timeline does not read: " + why);
  r.timeline = script->steps();
  // Looking at the last step covers the others as long as they stand in frame order. A step for
  // the last frame itself passes: frame 8089 of 8089 is accepted.
  if (!r.timeline.empty() && r.timeline.back().frame > frames) {
    Refuse("its timeline has input for frame " + std::to_string(r.timeline.back().frame) + ", after its last frame " +
           std::to_string(frames));
  }
  return r;
}

}  // namespace

// Writer and reader both hash through here, over the dumped members and not the raw file text. The
// body must not hold a "digest" member.
std::string ShiftRecording::DigestOf(const OrderedJson& body) {
  return std::string(kDigestPrefix) + Digest::Sha256Hex(JsonFields::Dump(body));
}

OrderedJson ShiftRecording::TimelineJson(const std::vector<InputScriptStep>& steps) {
  OrderedJson j = OrderedJson::array();
  for (const InputScriptStep& s : steps) j.push_back(InputScript::StepToJson(s));
  return j;
}

std::string ShiftRecording::ToFileText() const {
  OrderedJson j = OrderedJson::object();
  j["format"] = FORMAT;
  j["formatVersion"] = FORMAT_VERSION;
  j["version"] = version;
  j["bundle"] = bundle;
  j["seed"] = seed;
  j["choices"] = ChoicesJson(choices);
  j["locale"] = locale;
  j["profile"] = profile;
  j["bindings"] = bindings;
  j["frames"] = frames();
  j["gameTime"] = gameTime;
  j["frameTimes"] = FrameTimesJson(frameTimes);
  j["score"] = score;
  j["timeline"] = TimelineJson(timeline);
  // The right side of an assignment is evaluated first, so the hash covers j before "digest" is
  // inserted.
  j["digest"] = DigestOf(j);
  return JsonFields::Dump(j) + "\n";
}

std::optional<ShiftRecording> ShiftRecording::Parse(std::string_view text, std::string* error) {
  std::optional<OrderedJson> doc;
  try {
    doc = OrderedJson::parse(text.begin(), text.end());
  } catch (const OrderedJson::parse_error& e) {
    // Where the reader stopped tells a file that ends in the middle from one that is no JSON.
    const bool cut = e.byte >= text.size();
    if (error) *error = std::string(cut ? "it is cut short (" : "it is not a recording (") + e.what() + ")";
    return std::nullopt;
  } catch (const OrderedJson::exception& e) {
    // parse_error derives from this type, so its handler has to stand above. A number too large
    // for a double, such as 1e999, ends here.
    if (error) *error = std::string("it is not a recording (") + e.what() + ")";
    return std::nullopt;
  }
  try {
    return Read(std::move(*doc));
  } catch (const Refused& r) {
    if (error) *error = r.reason;
  } catch (const OrderedJson::exception& e) {
    // JSON errors raised while the members are read also end as a refusal and do not reach the
    // caller.
    if (error) *error = std::string("it is not a recording (") + e.what() + ")";
  }
  return std::nullopt;
}

}  // namespace qs::InputMapper
