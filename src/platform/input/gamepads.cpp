/*
 * Turns SDL game-controller events into per-pad state that the game polls. Start opens the pads
 * already present, HandleEvent then opens, closes and updates them, and the query methods merge
 * all pads into one answer. Button presses are kept apart from held buttons and last until
 * BeginFrame, which therefore has to run before a frame's events are handled. The raw axis values
 * are stored as they come; dead zone and scaling are applied when read.
 */
#include "platform/input/gamepads.h"

#include <algorithm>

#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/input/input_math.h"

namespace qs {

Gamepads::~Gamepads() {
  // After SDL_Quit the controllers are already freed; closing them again would touch freed memory.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  // Controllers are closed before the subsystem is shut down, and that happens only if Start
  // opened it, so another user of the subsystem keeps it.
  for (Pad& p : pads_) {
    if (p.controller) SDL_GameControllerClose(p.controller);
  }
  pads_.clear();
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Start(const std::string& mappingFile) {
  if (started_) return;
  // Set before anything can fail: a failed Start is not tried again by a later call.
  started_ = true;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      Log::Warning(std::string("Game pads unavailable: ") + SDL_GetError());
      return;
    }
    ownsSubsystem_ = true;
  }
  if (!mappingFile.empty() && Files::Exists(mappingFile)) {
    // The count covers newly added mappings only, and a negative result is an error. Loading them
    // before the loop below lets SDL recognise pads that need one of these mappings.
    const int added = SDL_GameControllerAddMappingsFromFile(mappingFile.c_str());
    if (added < 0) {
      Log::Warning("Could not read game pad mappings " + mappingFile + ": " + SDL_GetError());
    } else {
      Log::Info("Game pad mappings: " + std::to_string(added) + " from " + mappingFile);
    }
  }
  // Pads plugged in before start also arrive as added-device events; Open ignores repeats.
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
    if (SDL_IsGameController(i)) Open(i);
  }
}

Gamepads::Pad* Gamepads::Find(SDL_JoystickID id) {
  for (Pad& p : pads_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

void Gamepads::Open(int deviceIndex) {
  // A device index is a position in SDL's current list and shifts as pads come and go; the
  // instance id stays with one connection. Pads are therefore stored and looked up by instance id.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || Find(id)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Warning(std::string("Could not open game pad: ") + SDL_GetError());
    return;
  }
  Pad pad;
  pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  pad.controller = controller;
  const char* name = SDL_GameControllerName(controller);
  pad.name = name ? name : "";
  Log::Info("Game pad connected: " + pad.name);
  pads_.push_back(std::move(pad));
}

// An id that was never opened is ignored. Erasing moves later pads forward, which keeps the
// connection order but makes earlier Pad pointers from Find invalid.
void Gamepads::Close(SDL_JoystickID id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (it == pads_.end()) return;
  Log::Info("Game pad disconnected: " + it->name);
  if (it->controller) SDL_GameControllerClose(it->controller);
  pads_.erase(it);
}

bool Gamepads::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(e.cdevice.which);  // a device index here, an instance id in the other events
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
      // A new mapping can change the controller's name, so it is read again.
      if (Pad* p = Find(e.cdevice.which)) {
        const char* name = SDL_GameControllerName(p->controller);
        p->name = name ? name : "";
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // The bound check keeps an axis number beyond the array from being written; the button case
      // does the same.
      if (Pad* p = Find(e.caxis.which); p && e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
        p->axes[e.caxis.axis] = e.caxis.value;
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* p = Find(e.cbutton.which); p && e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        p->buttons[e.cbutton.button] = down;
        // Release does not clear this, so a press and release between two frames is still seen by
        // buttonPressedThisFrame though buttonHeld is already false.
        if (down) p->pressed[e.cbutton.button] = true;
      }
      return true;
    default: return false;
  }
}

void Gamepads::BeginFrame() {
  for (Pad& p : pads_) p.pressed.fill(false);
}

std::vector<std::string> Gamepads::names() const {
  std::vector<std::string> out;
  out.reserve(pads_.size());
  for (const Pad& p : pads_) out.push_back(p.name);
  return out;
}

// With the default dead zone of 0.2, a raw reading of 16384 is about 0.5 and becomes (0.5 - 0.2) /
// 0.8 = 0.375; a held d-pad left gives -1 and wins. Carrying best into each comparison lets the
// earlier pad win a tie.
float Gamepads::horizontal() const {
  float best = 0;
  for (const Pad& p : pads_) {
    const float stick = ApplyDeadZone(NormalizePadAxis(p.axes[SDL_CONTROLLER_AXIS_LEFTX]));
    const float dpad =
        DigitalAxis(p.buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT], p.buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT]);
    best = StrongestAxis({best, stick, dpad});
  }
  return best;
}

float Gamepads::vertical() const {
  float best = 0;
  for (const Pad& p : pads_) {
    // SDL's stick y grows downwards; the game's up is positive.
    const float stick = -ApplyDeadZone(NormalizePadAxis(p.axes[SDL_CONTROLLER_AXIS_LEFTY]));
    const float dpad =
        DigitalAxis(p.buttons[SDL_CONTROLLER_BUTTON_DPAD_DOWN], p.buttons[SDL_CONTROLLER_BUTTON_DPAD_UP]);
    best = StrongestAxis({best, stick, dpad});
  }
  return best;
}

// An index outside SDL's button range reads as not held instead of reaching past the array.
bool Gamepads::buttonHeld(int button) const {
  if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return false;
  return std::any_of(pads_.begin(), pads_.end(),
                     [button](const Pad& p) { return p.buttons[static_cast<size_t>(button)]; });
}

bool Gamepads::buttonPressedThisFrame(int button) const {
  if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return false;
  return std::any_of(pads_.begin(), pads_.end(),
                     [button](const Pad& p) { return p.pressed[static_cast<size_t>(button)]; });
}

}  // namespace qs
