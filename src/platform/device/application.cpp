#include "platform/device/application.h"

#include <atomic>

namespace qs {
namespace {

std::atomic<bool> quitRequested{false};

}  // namespace

void Application::Quit() { quitRequested = true; }
bool Application::IsQuitRequested() { return quitRequested; }
void Application::ClearQuit() { quitRequested = false; }

}  // namespace qs
