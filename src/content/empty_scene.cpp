// An empty scene: what a run starts in when nothing else is registered, and a quiet place
// for headless checks of the frame loop.
#include "content/scenes.h"
#include "platform/loop/runtime.h"

namespace qs {

void BuildEmptyScene() { NewObject("Root"); }

}  // namespace qs
