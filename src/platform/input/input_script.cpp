/*
 * Reads a timeline of input steps from JSON, writes steps back, and hands them out frame by frame.
 * Parse turns text into a document, FromJson checks each entry through ParseStep, and the steps
 * are then sorted by frame so that TakeDue can walk them with a single cursor. Helpers report a
 * bad entry by throwing StepError, which FromJson turns into an error text. One bad step refuses
 * the whole script.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/content/json_fields.h"
#include "platform/input/input_math.h"

namespace qs {
namespace {

using Json = nlohmann::ordered_json;

// Parse failures carry their message up to Parse; nothing escapes this file.
struct StepError {
  std::string message;
};

// Never returns, so code after a failed check may rely on what was checked, such as a found
// iterator or a set optional.
[[noreturn]] void Fail(std::string message) { throw StepError{std::move(message)}; }

// A name from the file as a JSON string: control characters escaped, so the reason stays the
// one line the log shows.
std::string Quoted(const Json& name) { return name.dump(-1, ' ', false, Json::error_handler_t::replace); }

float Number(const Json& obj, const char* member, const std::string& where) {
  auto it = obj.find(member);
  if (it == obj.end()) Fail(where + "missing \"" + member + "\"");
  if (!it->is_number()) Fail(where + "\"" + member + "\" must be a number");
  // Turning a double beyond float's range into a float is undefined: refuse it here.
  const double value = it->get<double>();
  // Written as a negated <= so that NaN would fail too. A value like 1e39 is a valid double but
  // above float's largest, about 3.4e38.
  if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
    Fail(where + "\"" + member + "\" is out of range");
  }
  return static_cast<float>(value);
}

bool Boolean(const Json& obj, const char* member, const std::string& where) {
  auto it = obj.find(member);
  if (it == obj.end()) Fail(where + "missing \"" + member + "\"");
  if (!it->is_boolean()) Fail(where + "\"" + member + "\" must be true or false");
  return it->get<bool>();
}

// The callers pass a lo of 0. An unsigned number too big for int64_t turns negative in the
// conversion and so fails the lower bound; a number written with a fraction, such as 2.0, is
// refused.
int WholeNumber(const Json& j, const char* member, int lo, int hi, const std::string& where) {
  if (!j.is_number_integer() || j.get<int64_t>() < lo || j.get<int64_t>() > hi) {
    Fail(where + "\"" + member + "\" must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  }
  return j.get<int>();
}

// Characters (code points) of well-formed UTF-8; the parser has already refused anything else.
int CountCharacters(const std::string& utf8) {
  int n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: "né" is three bytes but
  // two characters.
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The member must exist, as at() throws Json's own exception otherwise. Callers test with contains
// first; Object has the same precondition.
std::string Utf8Text(const Json& obj, const char* member, const std::string& where) {
  const Json& j = obj.at(member);
  if (!j.is_string()) Fail(where + "\"" + member + "\" must be a text");
  return j.get<std::string>();
}

const Json& Object(const Json& obj, const char* member, const std::string& where) {
  const Json& j = obj.at(member);
  if (!j.is_object()) Fail(where + "\"" + member + "\" must be an object");
  return j;
}

// Builds one step or throws. The first part checks the frame and that a single kind is named, so
// the order of the branches below does not matter. Members a kind does not use are ignored.
InputScriptStep ParseStep(const Json& j, const std::string& where) {
  if (!j.is_object()) Fail(where + "not an object");
  InputScriptStep step;

  auto frame = j.find("frame");
  if (frame == j.end()) Fail(where + "missing \"frame\"");
  if (!frame->is_number_integer() || frame->get<int64_t>() < 1) {
    Fail(where + "\"frame\" must be a whole number from 1");
  }
  step.frame = frame->get<uint64_t>();
  // Drops the closing ": " and adds the frame, so "step 3: " becomes "step 3 (frame 12): " in the
  // messages that follow. A prefix passed in must therefore end in those two characters.
  const std::string at = where.substr(0, where.size() - 2) + " (frame " + std::to_string(step.frame) + "): ";

  int kinds = 0;
  for (const char* kind : {"key", "axis", "mouse", "touch", "text", "composition", "pad"})
    kinds += j.contains(kind) ? 1 : 0;
  if (kinds != 1) {
    Fail(at + "needs exactly one of \"key\", \"axis\", \"mouse\", \"touch\", \"text\", \"composition\", \"pad\"");
  }

  if (j.contains("key")) {
    step.kind = InputScriptStep::Kind::Key;
    // The const operator[] requires the member to exist, which the contains test guarantees.
    const Json& name = j["key"];
    if (!name.is_string()) Fail(at + "\"key\" must be a key name");
    auto key = KeyCodeFromName(name.get<std::string>());
    if (!key) Fail(at + "unknown key name " + Quoted(name));
    step.key = *key;
    step.down = Boolean(j, "down", at);
    if (j.contains("repeat")) {
      step.repeat = Boolean(j, "repeat", at);
      // Repeats are the extra key-down reports of a key kept held, so one with "down" false would
      // contradict itself.
      if (step.repeat && !step.down) Fail(at + "a repeat is of a key held down (\"down\": true)");
    }
  } else if (j.contains("axis")) {
    step.kind = InputScriptStep::Kind::Axis;
    const Json& name = j["axis"];
    if (!name.is_string()) Fail(at + "\"axis\" must be an axis name");
    auto axis = InputAxisFromName(name.get<std::string>());
    if (!axis) Fail(at + "unknown axis " + Quoted(name));
    step.axis = *axis;
    step.value = Number(j, "value", at);
  } else if (j.contains("mouse")) {
    step.kind = InputScriptStep::Kind::Mouse;
    const Json& m = Object(j, "mouse", at);
    step.position = {Number(m, "x", at), Number(m, "y", at)};
    if (m.contains("button")) step.button = WholeNumber(m["button"], "button", 0, kMouseButtonCount - 1, at);
    // The presence of "down" is what makes this a button step. Without it the step carries only
    // the position and, if given, the scroll, and StepToJson leaves the button out.
    if (m.contains("down")) {
      step.hasButton = true;
      step.down = Boolean(m, "down", at);
    }
    if (m.contains("scroll")) step.scroll = Number(m, "scroll", at);
    if (m.contains("place")) step.place = Boolean(m, "place", at);
  } else if (j.contains("text")) {
    step.kind = InputScriptStep::Kind::Text;
    step.text = Utf8Text(j, "text", at);
  } else if (j.contains("pad")) {
    step.kind = InputScriptStep::Kind::Pad;
    // A pad step reuses two general fields: text holds the pad's name and down whether it is
    // connected.
    step.text = Utf8Text(j, "pad", at);
    if (step.text.size() > InputScript::kMaxPadNameBytes) {
      Fail(at + "\"pad\" is longer than " + std::to_string(InputScript::kMaxPadNameBytes) + " bytes");
    }
    step.down = Boolean(j, "connected", at);
  } else if (j.contains("composition")) {
    step.kind = InputScriptStep::Kind::Composition;
    step.text = Utf8Text(j, "composition", at);
    const int length = CountCharacters(step.text);
    // The cursor counts characters, not bytes, and may stand after the last one: for "né" it runs
    // from 0 to 2. Left out, it is placed at the end.
    step.cursor = j.contains("cursor") ? WholeNumber(j["cursor"], "cursor", 0, length, at) : length;
  } else {
    step.kind = InputScriptStep::Kind::Touch;
    const Json& t = Object(j, "touch", at);
    if (t.contains("id")) step.touchId = WholeNumber(t["id"], "id", 0, 1000, at);
    step.position = {Number(t, "x", at), Number(t, "y", at)};
    auto phase = t.find("phase");
    if (phase == t.end()) Fail(at + "missing \"phase\"");
    auto parsed = phase->is_string() ? TouchPhaseFromName(phase->get<std::string>()) : std::nullopt;
    // Stationary is a phase name the parser may know but a script may not use; a phase that is not
    // a string ends here as well.
    if (!parsed || *parsed == TouchPhase::Stationary) {
      Fail(at + "\"phase\" must be \"began\", \"moved\", \"ended\" or \"canceled\"");
    }
    step.phase = *parsed;
  }
  return step;
}

}  // namespace

// A null error pointer is allowed and only loses the reason. The text must be JSON as a whole; the
// shape of the steps is left to FromJson.
std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::exception& e) {
    // parse_error, and out_of_range for a number no double holds ("1e999").
    if (error) *error = std::string("not valid JSON: ") + e.what();
    return std::nullopt;
  }
  return FromJson(doc, error);
}

std::optional<InputScript> InputScript::FromJson(const Json& doc, std::string* error) {
  // Stays on the document itself when it is an object without "timeline", which the array check
  // below then refuses.
  const Json* steps = &doc;
  if (doc.is_object()) {
    auto timeline = doc.find("timeline");
    if (timeline != doc.end()) steps = &*timeline;
  }
  if (!steps->is_array()) {
    if (error) *error = "must be a JSON array of steps (or an object whose \"timeline\" is one)";
    return std::nullopt;
  }
  InputScript script;
  try {
    for (size_t i = 0; i < steps->size(); ++i) {
      // Steps are numbered from 1 in the order of the file, before sorting, so a message points to
      // the entry as written.
      script.steps_.push_back(ParseStep((*steps)[i], "step " + std::to_string(i + 1) + ": "));
    }
  } catch (const StepError& e) {
    if (error) *error = e.message;
    return std::nullopt;
  } catch (const Json::exception& e) {
    // A check above that missed a case must cost the script, not the run.
    if (error) *error = std::string("not a valid step: ") + e.what();
    return std::nullopt;
  }
  // Stable, so steps of the same frame keep their file order: a key's down and up written for one
  // frame must not swap. TakeDue depends on the ascending frames.
  std::stable_sort(script.steps_.begin(), script.steps_.end(),
                   [](const InputScriptStep& a, const InputScriptStep& b) { return a.frame < b.frame; });
  return script;
}

// Mirrors ParseStep: each kind writes the members that one requires, and optional flags appear
// only when set. A member added to one needs its counterpart in the other to survive a round trip.
Json InputScript::StepToJson(const InputScriptStep& s) {
  // Floats as their shortest text, so what is read back is the same float.
  auto number = [](float v) { return json_detail::ShortestDouble(v); };
  Json j;
  j["frame"] = s.frame;
  switch (s.kind) {
    case InputScriptStep::Kind::Key:
      j["key"] = std::string(KeyName(s.key));
      j["down"] = s.down;
      if (s.repeat) j["repeat"] = true;
      break;
    case InputScriptStep::Kind::Axis:
      j["axis"] = std::string(InputAxisName(s.axis));
      j["value"] = number(s.value);
      break;
    case InputScriptStep::Kind::Mouse: {
      Json m = {{"x", number(s.position.x)}, {"y", number(s.position.y)}};
      if (s.hasButton) {
        m["button"] = s.button;
        m["down"] = s.down;
      }
      // Left out at zero to keep the entry short.
      if (s.scroll != 0) m["scroll"] = number(s.scroll);
      if (s.place) m["place"] = true;
      j["mouse"] = std::move(m);
      break;
    }
    case InputScriptStep::Kind::Touch:
      j["touch"] = {{"id", s.touchId},
                    {"x", number(s.position.x)},
                    {"y", number(s.position.y)},
                    {"phase", std::string(TouchPhaseName(s.phase))}};
      break;
    case InputScriptStep::Kind::Text: j["text"] = s.text; break;
    case InputScriptStep::Kind::Composition:
      j["composition"] = s.text;
      j["cursor"] = s.cursor;
      break;
    case InputScriptStep::Kind::Pad:
      j["pad"] = s.text;
      j["connected"] = s.down;
      break;
  }
  return j;
}

// Hands out each step once, in order, moving next_ past it. Steps of skipped frames come late
// instead of being lost: with steps at 1, 3, 3 and 7, a call for 1 gives one step, and a call for
// 5 gives both steps of frame 3. Asking for an earlier frame again gives nothing new.
std::vector<InputScriptStep> InputScript::TakeDue(uint64_t frame) {
  std::vector<InputScriptStep> due;
  while (next_ < steps_.size() && steps_[next_].frame <= frame) due.push_back(steps_[next_++]);
  return due;
}

}  // namespace qs
