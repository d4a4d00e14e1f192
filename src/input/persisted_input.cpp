/*
 * Converts actuator recordings to JSON text and back, and builds their file names. Writing appends
 * one sample at a time, while reading parses the whole text and checks each sample before
 * accepting it. Those checks let the replay use samples without testing them again. A failed load
 * comes back as an empty optional with a single reason, passed up from the step that failed.
 */
#include "input/persisted_input.h"

#include <cmath>

#include "platform/device/files.h"

namespace qs::InputMapper {

std::string PersistedInput::FileName(int playerIndex, const std::tm& t) {
  char stamp[96];  // room for any int the fields hold, so nothing is cut
  // std::tm counts years from 1900 and months from 0, so tm_year 121 and tm_mon 2 print as
  // 2021-03. The time uses hyphens, as Windows file names cannot hold colons.
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return "P" + std::to_string(playerIndex) + "Input_" + stamp + ".json";
}

std::string PersistedInput::ToFileText() const {
  // Sample by sample: a long recording as one JSON tree would take many times its text's size.
  std::string text = "{\"persistedInputList\":[";
  for (size_t i = 0; i < persistedInputList.size(); ++i) {
    OrderedJson sample;
    JsonTraits<InputLog>::Write(sample, persistedInputList[i]);
    // The comma precedes every sample but the first, so there is no trailing one, and an empty
    // recording still gives valid JSON with an empty list.
    if (i > 0) text += ',';
    text += JsonFields::Dump(sample);
  }
  text += "]}";
  return text;
}

std::optional<PersistedInput> PersistedInput::FromFileText(std::string_view text, std::string* error) {
  std::string why;
  std::optional<PersistedInput> input;
  try {
    input = JsonFields::Parse<PersistedInput>(text, &why);
  } catch (const OrderedJson::exception& e) {
    // A check that missed a case costs the recording, never the run.
    why = std::string("not a recording: ") + e.what();
    input.reset();
  }
  // `error` may be null, and it is written only on failure.
  if (!input && error) *error = why;
  return input;
}

std::optional<PersistedInput> PersistedInput::Load(const std::string& path, std::string* error) {
  // Tested apart from the read so that a missing file gets its own reason, not the one about type
  // and size.
  if (!Files::Exists(path)) {
    if (error) *error = "there is no such file";
    return std::nullopt;
  }
  std::optional<std::string> text = Files::ReadAllText(path, kMaxFileBytes);
  if (!text) {
    if (error)
      *error = "it cannot be read (not a regular file, or larger than " + std::to_string(kMaxFileBytes >> 20) + " MB)";
    return std::nullopt;
  }
  return FromFileText(*text, error);
}

}  // namespace qs::InputMapper

namespace qs {
namespace {

// A sample's members as the file has them, read before they are checked.
struct SampleFields {
  InputMapper::Actuator actuator = InputMapper::Actuator::ForwardAxis;
  InputMapper::InputKey inputKey;
  float value = 0;
  int frame = 0;
  float deltaTime = 0;
  template <class V>
  void VisitFields(V& f) {
    // These names must stay the same as the ones Write gives the members below, or recordings
    // written here would no longer read back.
    f("actuator", actuator);
    f("inputKey", inputKey);
    f("value", value);
    f("frame", frame);
    f("deltaTime", deltaTime);
  }
};

}  // namespace

void JsonTraits<InputMapper::InputLog>::Write(OrderedJson& j, const InputMapper::InputLog& v) {
  j = OrderedJson::object();
  JsonTraits<InputMapper::Actuator>::Write(j["actuator"], v.actuator);
  // While recording, key() follows boundKey, so the bind's key must still be alive when the text
  // is made.
  JsonTraits<InputMapper::InputKey>::Write(j["inputKey"], v.key());
  JsonTraits<float>::Write(j["value"], v.value);
  j["frame"] = v.frame;
  JsonTraits<float>::Write(j["deltaTime"], v.deltaTime);
}

// Reads into a separate SampleFields and copies to `v` only after every check has passed, so a
// refused sample leaves `v` as it was.
bool JsonTraits<InputMapper::InputLog>::Read(const OrderedJson& j, InputMapper::InputLog& v, std::string& error) {
  using namespace InputMapper;
  if (!j.is_object()) {
    error = json_detail::Expected("an object", j);
    return false;
  }
  SampleFields fields;
  json_detail::Reader reader{j};
  fields.VisitFields(reader);
  if (!reader.ok) {
    error = reader.error;
    return false;
  }
  // The replay indexes the actuators and dispatches by the key's modifier: both must exist.
  if (!IsActuator(static_cast<int>(fields.actuator))) {
    error = "there is no actuator " + std::to_string(static_cast<int>(fields.actuator));
    return false;
  }
  const int modifier = static_cast<int>(fields.inputKey.modifier);
  // A range check that relies on Hold having the highest value: a modifier added after it would be
  // refused here until the bound moves.
  if (modifier < 0 || modifier > static_cast<int>(InputModifier::Hold)) {
    error = "member 'inputKey.modifier': there is no modifier " + std::to_string(modifier);
    return false;
  }
  // Written as !(x >= 0) so that NaN is refused too; `x < 0` is false for NaN and would let it
  // through.
  if (fields.frame < 0 || !(fields.deltaTime >= 0) || !std::isfinite(fields.value)) {
    error = "a frame before the start, a negative frame time or a value that is no number";
    return false;
  }
  v.actuator = fields.actuator;
  // Null makes key() return the key read from the file.
  v.boundKey = nullptr;
  v.inputKey = fields.inputKey;
  v.value = fields.value;
  v.frame = fields.frame;
  v.deltaTime = fields.deltaTime;
  return true;
}

// Builds the whole recording as one tree. ToFileText does not come through here, so the member
// name is spelled in both and must agree.
void JsonTraits<InputMapper::PersistedInput>::Write(OrderedJson& j, const InputMapper::PersistedInput& v) {
  j = OrderedJson::object();
  JsonTraits<std::vector<InputMapper::InputLog>>::Write(j["persistedInputList"], v.persistedInputList);
}

bool JsonTraits<InputMapper::PersistedInput>::Read(const OrderedJson& j, InputMapper::PersistedInput& v,
                                                   std::string& error) {
  if (!j.is_object()) {
    error = json_detail::Expected("an object", j);
    return false;
  }
  auto list = j.find("persistedInputList");
  // A file without the list is an error, not an empty recording.
  if (list == j.end()) {
    error = "missing member 'persistedInputList'";
    return false;
  }
  std::string inner;
  if (!JsonTraits<std::vector<InputMapper::InputLog>>::Read(*list, v.persistedInputList, inner)) {
    error = json_detail::InMember("persistedInputList", inner);
    return false;
  }
  return true;
}

}  // namespace qs
