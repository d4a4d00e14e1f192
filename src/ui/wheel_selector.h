// WheelSelector: radial selection with a stick. The stick's direction, scaled to `radius` and
// smoothed, points at a spot on the UI around the wheel's centre; the animated button under
// that spot becomes selected, and the pointer graphic `selector` (drawn pointing up) turns
// towards it. A deflection under 0.5 changes nothing. It acts only while its
// interactive flag is set, which the game itself never sets (the development scene does).
#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/ui/event_data.h"

namespace qs {

class AnimatedButton;
class Canvas;
class EventSystem;
class GraphicRaycaster;
class UiRect;

class WheelSelector : public Component {
 public:
  static constexpr float kDeadZone = 0.5f;
  static constexpr float kSmoothing = 20.0f;  // per second

  // Authoring values.
  ObjRef<Canvas> canvas;                 // the buttons' canvas: its camera and vertical scale
  ObjRef<EventSystem> m_EventSystem;     // the event system the probe is made for
  ObjRef<GraphicRaycaster> m_Raycaster;  // the hit test at the probe
  ObjRef<UiRect> selector;               // the pointer graphic
  float radius = 300;                    // UI units from the centre, before the canvas scale

  std::unique_ptr<PointerEventData> m_PointerEventData;  // the probe of the last frame
  ObjRef<AnimatedButton> selectedButton;                 // selected last by the wheel
  glm::vec3 lastInput{0.0f};                             // the smoothed offset of the probe

  bool isInteractive() const { return interactive_; }
  void SetInteractive(bool interactive) { interactive_ = interactive; }

  void Update() override;

 protected:
  // Makes the button the event system's selection and remembers it.
  virtual void SelectButton(AnimatedButton* button);
  // The stick: x the Roll actuator, y the Pitch actuator. Until the input-mapping layer
  // brings them, the "Horizontal" and "Vertical" axes stand in.
  virtual glm::vec2 Stick() const;

 private:
  bool interactive_ = false;
};

}  // namespace qs
