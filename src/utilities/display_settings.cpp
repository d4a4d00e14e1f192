/*
 * The components push their own values into the platform: the frame limit and the sorting layer
 * once at start-up, the rotation a step per frame.
 */
#include "utilities/display_settings.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_object.h"

namespace qs {

void SetFPSLimit::Awake() {
  RenderSystem::SetVSync(true);
  RenderSystem::SetTargetFrameRate(TARGET_FRAME_RATE);
}

void MeshSortingLayer::Start() {
  auto* mesh = GetComponent<MeshRenderer>();
  if (!mesh) return;
  const auto& names = SortingLayers::Names();
  // With three layers, 0 to 2 pass; -1 or 3 is logged and the mesh keeps its layer.
  if (sortingLayer < 0 || sortingLayer >= static_cast<int>(names.size())) {
    Log::Warning("MeshSortingLayer: there is no sorting layer " + std::to_string(sortingLayer));
    return;
  }
  mesh->SetSortingLayerName(names[static_cast<size_t>(sortingLayer)]);
}

void Rotate::Start() { rect_ = &transform(); }

void Rotate::Update() {
  Transform* t = rect_.get();
  if (!t || speed == 0) return;
  const float degrees = speed * Time::deltaTime();
  // Multiplied on the right, the step turns about the element's own z axis: speed 90 over 0.1 s
  // adds 9 degrees.
  t->SetLocalRotation(t->localRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

}  // namespace qs
