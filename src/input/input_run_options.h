// InputRunOptions: what the command line asks of the input-mapping layer for this run
// (--record-actuators, --replay FILE), kept by the Runtime as one of its systems; the scenes
// hand it to their InputDeviceComponent and InputDeviceSystem. A runtime without it records
// and replays nothing.
#pragma once

#include <string>

#include "platform/loop/runtime.h"

namespace qs::InputMapper {

class InputRunOptions : public System {
 public:
  bool recordActuators = false;  // every bind's value every frame, written when the scene ends
  std::string replayFile;        // a recording to replay instead of live input

  // The current runtime's, or null.
  static const InputRunOptions* current() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<InputRunOptions>() : nullptr;
  }
};

}  // namespace qs::InputMapper
