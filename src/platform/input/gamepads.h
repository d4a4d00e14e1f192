// The connected game pads (SDL game controllers): opened and closed as they are plugged in
// and out, their names, and the stick, d-pad and button state their events leave.
#pragma once

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

namespace qs {

class Gamepads {
 public:
  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Opens SDL's game-controller subsystem (once) and adds the mappings of `mappingFile` if
  // that file exists. Pads already plugged in arrive as added-device events.
  void Start(const std::string& mappingFile);
  // Device added/removed, axis and button events; false for any other event.
  bool HandleEvent(const SDL_Event& e);

  // Connected pads by name, in the order they were connected.
  std::vector<std::string> names() const;
  // Left stick (dead zone applied) or d-pad, whichever is stronger, over all pads; y is up.
  float horizontal() const;
  float vertical() const;
  // Whether any pad holds the button (SDL game-controller button index).
  bool buttonHeld(int button) const;
  bool buttonPressedThisFrame(int button) const;
  // Forgets this frame's presses (called before the frame's events).
  void BeginFrame();

 private:
  struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    std::string name;
    std::array<int16_t, SDL_CONTROLLER_AXIS_MAX> axes{};
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> pressed{};
  };
  Pad* Find(SDL_JoystickID id);
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);

  std::vector<Pad> pads_;
  bool started_ = false;
  bool ownsSubsystem_ = false;
};

}  // namespace qs
