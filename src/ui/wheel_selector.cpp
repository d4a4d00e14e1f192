/*
 * Turns the stick into a smoothed offset from the wheel's centre, ray-casts the UI there and hands
 * the buttons hit to SelectButton. Update carries lastInput from frame to frame: the pointer is
 * turned by the old value, the value then moves toward the stick, and the probe uses the new one.
 * A stick inside the dead zone ends the frame early, leaving offset, pointer and selection as they
 * were.
 */
#include "ui/wheel_selector.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "input/input_device_component.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/ui_rect.h"
#include "ui/animated_button.h"
#include "ui/state_view_manager.h"

namespace qs {
namespace {

// The angle in degrees from `from` to `to`, its sign by the side of `axis` they turn about.
float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
  const float lengths = glm::length(from) * glm::length(to);
  // lastInput is zero until the stick first leaves the dead zone, so the first turn gets 0 here
  // instead of a division by zero.
  if (lengths <= 1e-12f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos gives NaN.
  const float cosine = std::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f);
  const float angle = glm::degrees(std::acos(cosine));
  return glm::dot(axis, glm::cross(from, to)) < 0 ? -angle : angle;
}

}  // namespace

glm::vec2 WheelSelector::Stick() const {
  using InputMapper::Actuator;
  if (!device_) device_ = FindObjectOfType<InputMapper::InputDeviceComponent>();
  const InputMapper::InputDeviceComponent* device = device_.get();
  return device ? glm::vec2(device->raw(Actuator::Roll), device->raw(Actuator::Pitch)) : glm::vec2(0.0f);
}

void WheelSelector::SelectButton(AnimatedButton* button) {
  if (!button) return;
  SetSelectedObject(&button->sceneObject());
  selectedButton = button;
}

void WheelSelector::Start() {
  if (interactiveOnStart) SetInteractive(true);
}

void WheelSelector::Update() {
  if (!isInteractive()) return;
  const glm::vec2 stick = Stick();
  const glm::vec3 d = transform().right() * stick.x + transform().up() * stick.y;
  if (glm::length(d) < kDeadZone) return;
  const float scale = canvas ? canvas->transform().localScale().y : 1.0f;
  // Only the direction counts past the dead zone: with radius 300 and scale 0.5 the target lies
  // 150 away at any deflection.
  const glm::vec3 v = glm::normalize(d) * radius * scale;
  if (glm::length(v) > 0.1f) {
    if (UiRect* pointer = selector.get()) {
      const float jitter = (Random::value() - 0.5f) * 0.01f;
      // The angle from up to the probe, signed about -z (clockwise positive), turned about -z
      // too: turning about +z would mirror the pointer top to bottom (down would point up).
      const float angle = SignedAngle({0, 1, 0}, lastInput, {0, 0, -1});
      // For a lastInput pointing right the angle is +90, and a z turn of -90 brings the upward
      // pointer to the right.
      pointer->SetLocalEulerAngles({0.0f, 0.0f, -(angle + jitter)});
    }
  }
  // A frame of 1/60 s closes a third of the gap; from 0.05 s on the factor is capped at 1 and
  // lands on v.
  lastInput = lastInput + (v - lastInput) * std::min(1.0f, Time::deltaTime() * kSmoothing);

  const glm::vec3 spot = transform().position() + lastInput;
  glm::vec2 probe(spot);
  const Canvas* c = canvas.get();
  if (c && c->effectiveRenderMode() == RenderMode::WorldSpace) {
    const Camera* camera = c->worldCamera ? c->worldCamera.get() : Camera::main();
    if (camera) probe = glm::vec2(camera->WorldToScreenPoint(spot));
  }
  EventSystem* es = m_EventSystem ? m_EventSystem.get() : EventSystem::current();
  m_PointerEventData = std::make_unique<PointerEventData>(es);
  m_PointerEventData->position = probe;
  if (GraphicRaycaster* caster = m_Raycaster.get()) {
    std::vector<RaycastResult> hits;
    caster->Raycast(probe, hits);
    for (const RaycastResult& hit : hits) {
      if (SceneObject* o = hit.object.get()) {
        // The loop does not stop at the first button: with several under the probe, the last one
        // hit is selected last.
        if (auto* button = o->GetComponent<AnimatedButton>()) SelectButton(button);
      }
    }
  }
  const StateViewManager* svm = StateViewManager::instance();
  SceneObject* selection = es ? es->currentSelectedObject() : nullptr;
  if (svm && svm->isUsingMouse() && selection) {
    if (auto* button = selection->GetComponent<AnimatedButton>()) SelectButton(button);
  }
}

}  // namespace qs
