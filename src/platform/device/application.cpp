#include "platform/device/application.h"

#include <atomic>

#include "platform/loop/runtime.h"

namespace qs {
namespace {

// The runtime's quit request (any thread may ask).
struct QuitRequest {
  std::atomic<bool> requested{false};
};

}  // namespace

void Application::Quit() { Runtime::Current().Service<QuitRequest>().requested = true; }
bool Application::IsQuitRequested() { return Runtime::Current().Service<QuitRequest>().requested; }

}  // namespace qs
