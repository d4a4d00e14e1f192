// The OpenAL handles behind an AudioSystem, shared by its source files (the loopback output
// lives in a file of its own, which the browser build replaces).
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/audio_system.h"

namespace qs {

struct AudioSystem::Al {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
};

}  // namespace qs
