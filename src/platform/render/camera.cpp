/*
 * Converts points between world, viewport and screen space for an orthographic view, and keeps the
 * current runtime's enabled cameras in a list. The Camera methods build an OrthoProjection from
 * the transform, the half-height and the Screen size, then leave the maths to it. Screen points go
 * through viewport space in both directions. OnEnable adds a camera to the list, OnDisable and the
 * destructor take it out, and main() searches it.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <vector>

#include "platform/loop/runtime.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {
namespace {

// The runtime's enabled cameras in the order they were enabled.
struct EnabledList {
  std::vector<Camera*> cameras;
};

std::vector<Camera*>& EnabledCameras() { return Runtime::Current().Service<EnabledList>().cameras; }

// Does nothing without a current runtime or a list, so the destructor can call it during teardown.
void Forget(Camera* c) {
  Runtime* rt = Runtime::CurrentOrNull();
  EnabledList* list = rt ? rt->FindService<EnabledList>() : nullptr;
  if (list) std::erase(list->cameras, c);
}

}  // namespace

glm::vec3 OrthoProjection::WorldToViewport(const glm::vec3& w) const {
  const float halfH = orthographicSize;
  const float halfW = orthographicSize * aspect;
  // A view of zero size would divide by zero below, so its points land in the viewport's centre.
  if (halfH == 0.0f || halfW == 0.0f) return {0.5f, 0.5f, w.z - position.z};
  return {(w.x - position.x) / (2.0f * halfW) + 0.5f, (w.y - position.y) / (2.0f * halfH) + 0.5f, w.z - position.z};
}

glm::vec3 OrthoProjection::ViewportToWorld(const glm::vec3& v) const {
  const float halfH = orthographicSize;
  const float halfW = orthographicSize * aspect;
  return {position.x + (v.x - 0.5f) * 2.0f * halfW, position.y + (v.y - 0.5f) * 2.0f * halfH, position.z + v.z};
}

glm::mat4 OrthoProjection::WorldToPixels(int pixelWidth, int pixelHeight) const {
  // Pixels per world unit: 800 pixels high at half-height 5 gives 800 / 10 = 80.
  const float ppu = orthographicSize > 0.0f ? static_cast<float>(pixelHeight) / (2.0f * orthographicSize) : 1.0f;
  // Column-major: x' = (x - cx) * ppu + W/2, y' = H/2 - (y - cy) * ppu; z passes through.
  glm::mat4 m(1.0f);
  m[0][0] = ppu;
  m[1][1] = -ppu;
  // Puts the camera's position mid-area: at ppu 80, width 450 and camera x 1 this is 225 - 80 =
  // 145, so world x 1 maps to 80 + 145 = 225.
  m[3][0] = static_cast<float>(pixelWidth) * 0.5f - position.x * ppu;
  m[3][1] = static_cast<float>(pixelHeight) * 0.5f + position.y * ppu;
  return m;
}

Camera* Camera::main() {
  if (!Runtime::HasCurrent()) return nullptr;
  Scene* scene = &Runtime::Current().scene();
  for (Camera* c : EnabledCameras()) {
    // Cameras of other scenes can be in the list too, so they are passed over.
    if (c->sceneObject().scene() == scene) return c;
  }
  return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 9.0f / 16.0f;
}

OrthoProjection Camera::Projection(int w, int h) const {
  OrthoProjection p;
  p.position = transform().position();
  p.orthographicSize = orthographicSize;
  p.aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 9.0f / 16.0f;
  return p;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const { return Projection().WorldToViewport(world); }

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  return Projection().ViewportToWorld(viewport);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const int w = pixelWidth();
  const int h = pixelHeight();
  // An area without width or height gives the middle of the view instead of a division by zero.
  glm::vec3 v{w > 0 ? screen.x / static_cast<float>(w) : 0.5f, h > 0 ? screen.y / static_cast<float>(h) : 0.5f,
              screen.z};
  return ViewportToWorldPoint(v);
}

void Camera::OnEnable() {
  // Removing first keeps a camera from being listed twice.
  Forget(this);
  EnabledCameras().push_back(this);
}

void Camera::OnDisable() { Forget(this); }

Camera::~Camera() { Forget(this); }

}  // namespace qs
