// The actuator recording: one InputLog per bind per frame while a player's InputDeviceComponent
// records, written as "P<player>Input_<local time>.json" in the persistent data folder and
// replayed by InputDeviceSystem. The file is one compact JSON object:
//   {"persistedInputList":[{"actuator":10,"inputKey":{"keyCode":13,"axisOrButton":"","type":1,
//     "_value":0,"invertValue":false,"modifier":0},"value":1,"frame":212,"deltaTime":0.0166667},
//    ...]}
// A recorded sample points at its bind's live key, so every copy of one key in the file shows
// that key as it was when the file was written; the per-frame truth is `value`. Read back,
// each sample has a key of its own (only its modifier matters to the replay).
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/input_key.h"
#include "platform/content/json_fields.h"

namespace qs::InputMapper {

struct InputLog {
  Actuator actuator = Actuator::ForwardAxis;
  // While recording: the bind's own key (it outlives the buffer: descriptions live for the
  // run, the component's own copies until it is destroyed). Read from a file: null.
  const InputKey* boundKey = nullptr;
  InputKey inputKey;  // the key read from a file
  float value = 0;    // the actuator's value that frame
  int frame = 0;      // frame counter since the program started
  float deltaTime = 0;

  // The key the file shows for this sample.
  const InputKey& key() const { return boundKey ? *boundKey : inputKey; }
};

struct PersistedInput {
  std::vector<InputLog> persistedInputList;

  // The largest recording read back: a long session (about 5 MB a minute), far short of what
  // hurts memory.
  static constexpr size_t kMaxFileBytes = 256u << 20;

  // "P0Input_2021-03-05T14-07-09.json" for player 0 on 5 March 2021 at 14:07:09 local time.
  static std::string FileName(int playerIndex, const std::tm& localTime);

  // The whole file's text (one line).
  std::string ToFileText() const;
  // A recording from a file's text; nullopt with the reason in *error (one line).
  static std::optional<PersistedInput> FromFileText(std::string_view text, std::string* error);
  // Reads a recording file (a regular file of at most kMaxFileBytes); nullopt with the reason.
  static std::optional<PersistedInput> Load(const std::string& path, std::string* error);

  template <class V>
  void VisitFields(V& v) {
    v("persistedInputList", persistedInputList);
  }
};

}  // namespace qs::InputMapper

namespace qs {

template <>
struct JsonTraits<InputMapper::InputLog> {
  static void Write(OrderedJson& j, const InputMapper::InputLog& v);
  static bool Read(const OrderedJson& j, InputMapper::InputLog& v, std::string& error);
};

template <>
struct JsonTraits<InputMapper::PersistedInput> {
  static void Write(OrderedJson& j, const InputMapper::PersistedInput& v);
  static bool Read(const OrderedJson& j, InputMapper::PersistedInput& v, std::string& error);
};

}  // namespace qs
