// Recorded runs: what --record keeps of a run besides its input (seed, version, choices,
// profile, keys, score), and --verify, which plays a recording again headless and says what
// score it yields and whether the recording holds. The format is ShiftRecording's
// (input/shift_recording.h).
#pragma once

#include <cstdint>
#include <string>

#include "app/command_line.h"
#include "input/shift_recording.h"

namespace qs {

class Runtime;
namespace InputMapper {
class ShiftRecorder;
struct InputSO;
}  // namespace InputMapper

// The seed of a recorded run: --seed, else a fresh one (logged), so the run can be played again.
uint32_t RecordingSeed(const Options& o);
// The keyboard description the game ships (the player's menu keys are judged against it).
const InputMapper::InputSO* ShippedKeyboard();
// An actuator recording named on the command line: a path as given (made absolute) when it
// has a '/', else a file of the persistent data folder.
std::string ReplayPath(const std::string& replay);

// The start of a recording, once the first scene is loaded: version, seed, choices, locale,
// the profile's play settings and the run's key bindings.
InputMapper::ShiftRecording StartRecording(const Options& o, uint32_t seed);
// Adds the frames, the input and the score, and writes the file (logged); false when it could
// not be written.
bool FinishRecording(InputMapper::ShiftRecording& recording, const std::string& path, Runtime& rt,
                     const InputMapper::ShiftRecorder& recorder);

// --verify FILE: 0 when the recording holds and yields the score it recorded, 1 when it does
// not, 2 when it is refused. Prints one JSON line either way. Nothing of the player's is
// written: the run gets a data folder of its own, removed afterwards.
int RunVerify(const Options& o);

}  // namespace qs
