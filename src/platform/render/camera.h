// The orthographic camera that frames the harbour. It looks along +z from its transform's
// position (its rotation is not used: the game's camera never turns); world z only orders
// drawing. Viewport points run 0..1 from the bottom-left of the game area; screen points are
// game-area pixels from the bottom-left, y up, as input reports them.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/color.h"
#include "platform/scene/component.h"

namespace qs {

// The camera's maths without a scene: view centre, half-height and width/height aspect.
struct OrthoProjection {
  glm::vec3 position{0.0f};
  float orthographicSize = 5.0f;
  float aspect = 9.0f / 16.0f;

  glm::vec3 WorldToViewport(const glm::vec3& world) const;
  glm::vec3 ViewportToWorld(const glm::vec3& viewport) const;
  // Window pixels of a pixelWidth x pixelHeight game area, origin top-left, y down.
  glm::mat4 WorldToPixels(int pixelWidth, int pixelHeight) const;
};

class Camera : public Component {
 public:
  float orthographicSize = 5.0f;  // half the view height in world units
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  // The first enabled camera of the loaded scene, or null.
  static Camera* main();

  // Game-area size in pixels (Screen's size) and its width / height.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  // Screen z is the distance along the view from the camera, as for viewport points.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

  // The projection for a game area of the given pixel size (the drawing uses the real one).
  OrthoProjection Projection(int pixelWidth, int pixelHeight) const;
  OrthoProjection Projection() const { return Projection(pixelWidth(), pixelHeight()); }

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;
};

}  // namespace qs
