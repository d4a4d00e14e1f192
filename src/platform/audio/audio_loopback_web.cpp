// AudioSystem's loopback output in the browser: Emscripten's OpenAL (over Web Audio) has no
// loopback device, so a page always plays on its real output, or is silent.
#include "platform/audio/audio_system_al.h"

namespace qs {

bool AudioSystem::OpenLoopback() { return false; }

void AudioSystem::Render(int /*frames*/) {}

}  // namespace qs
