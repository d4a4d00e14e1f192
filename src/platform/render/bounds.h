// An axis-aligned box in world units (centre and half-size), the engine's bounding box.
#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace qs {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};

  static Bounds FromMinMax(const glm::vec3& mn, const glm::vec3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
  bool Contains(const glm::vec3& p) const {
    glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y;
  }
  void Encapsulate(const Bounds& o) { *this = FromMinMax(glm::min(min(), o.min()), glm::max(max(), o.max())); }
};

}  // namespace qs
