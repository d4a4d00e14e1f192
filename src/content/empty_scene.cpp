// An empty scene: what a run starts in when nothing else is registered, and a quiet place
// for headless checks of the frame loop.
#include "platform/loop/runtime.h"

namespace qs {
namespace {
void BuildEmptyScene() { NewObject("Root"); }
}  // namespace
QS_REGISTER_SCENE("Empty", BuildEmptyScene);
}  // namespace qs
