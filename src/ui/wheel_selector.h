// WheelSelector: radial selection with a stick. The stick's direction, scaled to `radius` and
// smoothed, points at a spot on the UI around the wheel's centre; the animated button under
// that spot becomes selected, and the pointer graphic `selector` (drawn pointing up) turns
// towards it. The stick is the Roll (x) and Pitch (y) actuators of the player's input device;
// a deflection under 0.5 changes nothing. It acts only while its interactive flag is set, which
// the game itself never sets (the development scene does, through interactiveOnStart).
#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "input/input_device_component.h"
#include "input/input_handler.h"
#include "platform/scene/object.h"
#include "platform/ui/event_data.h"

namespace qs {

class AnimatedButton;
class Canvas;
class EventSystem;
class GraphicRaycaster;
class UiRect;

class WheelSelector : public InputMapper::InputHandler {
 public:
  static constexpr float kDeadZone = 0.5f;
  static constexpr float kSmoothing = 20.0f;  // per second

  // Authoring values.
  ObjRef<Canvas> canvas;                 // the buttons' canvas: its camera and vertical scale
  ObjRef<EventSystem> m_EventSystem;     // the event system the probe is made for
  ObjRef<GraphicRaycaster> m_Raycaster;  // the hit test at the probe
  ObjRef<UiRect> selector;               // the pointer graphic
  float radius = 300;                    // UI units from the centre, before the canvas scale
  bool interactiveOnStart = false;       // made interactive on its first frame

  std::unique_ptr<PointerEventData> m_PointerEventData;  // the probe of the last frame
  ObjRef<AnimatedButton> selectedButton;                 // selected last by the wheel
  glm::vec3 lastInput{0.0f};                             // the smoothed offset of the probe

  using InputHandler::SetInteractive;
  // The actuators it hears while interactive are of no use to it.
  void HandleActuator(InputMapper::Actuator) override {}

  void Start() override;
  void Update() override;

 protected:
  // Makes the button the event system's selection and remembers it.
  virtual void SelectButton(AnimatedButton* button);
  // The stick: x the Roll actuator, y the Pitch actuator (0 without an input device).
  virtual glm::vec2 Stick() const;

 private:
  mutable ObjRef<InputMapper::InputDeviceComponent> device_;  // the player's, found on first use
};

}  // namespace qs
