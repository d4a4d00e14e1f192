// ShiftRecording: everything needed to play one run again to the same score (--record FILE,
// --verify FILE): the program's version, the seed, the choices that change play, the profile
// and key bindings it started with, every frame's time, the platform input that reached the
// game each frame (an --input-script timeline, so a recording is also a script) and the score
// the run ended with. One JSON object on one line, closed by a SHA-256 digest of the rest:
//   {"format":"quayside-shift","formatVersion":1,"version":"0.1.0","bundle":"214","seed":7,
//    "choices":{"scene":"Game","expert":false,"goal":"","timetable":null,"weather":"",
//    "devKeys":false},"locale":"en-US","profile":{...},"bindings":{...},"frames":8089,
//    "gameTime":134.817,"frameTimes":[[0.016666666666666666,8089]],"score":{...},
//    "timeline":[{"frame":1,"axis":"Vertical","value":1},...],"digest":"sha256:9f2c..."}
// "frameTimes" lists runs of equal frame times as [seconds, frames]. The digest tells a file cut
// short or changed by hand from one written whole; it proves nothing about who wrote it (the
// re-simulation does that: it yields the score the input gives, whatever the file claims).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/json_fields.h"
#include "platform/input/input_script.h"

namespace qs::InputMapper {

struct ShiftRecording {
  static constexpr const char* FORMAT = "quayside-shift";
  static constexpr int FORMAT_VERSION = 1;
  // An hour of play at a few hundred frames a second with busy hands is well under this.
  static constexpr size_t kMaxFileBytes = 64u << 20;
  // Recordings of more game time than this are refused: the same limit as a headless run's.
  static constexpr double kMaxGameSeconds = 3600.0;
  // A frame longer than this is not one the program makes (it caps a stall at 0.1 s).
  static constexpr double kMaxFrameSeconds = 1.0;

  // The command-line choices that change play.
  struct Choices {
    std::string scene;
    bool expert = false;
    std::string goal;  // "", "loading" or "unloading"
    std::optional<int> timetable;
    std::string weather;
    bool devKeys = false;
  };

  std::string version;  // the program's version and build number
  std::string bundle;
  uint32_t seed = 0;
  Choices choices;
  std::string locale;
  OrderedJson profile = OrderedJson::object();   // the profile's fields that change play
  OrderedJson bindings = OrderedJson::object();  // the run's InputBindings
  std::vector<double> frameTimes;                // one per frame, in order
  double gameTime = 0;                           // scaled seconds at the end of the run
  OrderedJson score = OrderedJson::object();     // the score counters the run ended with
  std::vector<InputScriptStep> timeline;

  uint64_t frames() const { return frameTimes.size(); }

  // The file's text (one line and a newline), digest included.
  std::string ToFileText() const;
  // A recording from a file's text; nullopt with the reason in *error (one line): not a
  // recording, cut short, changed after it was written, another format version, longer than
  // an hour of game time, a frame time or step out of range.
  static std::optional<ShiftRecording> Parse(std::string_view text, std::string* error);
  // The timeline as a script file's JSON array.
  static OrderedJson TimelineJson(const std::vector<InputScriptStep>& steps);
  // The "digest" member a file whose other members are `body` carries ("sha256:...").
  static std::string DigestOf(const OrderedJson& body);
};

}  // namespace qs::InputMapper
