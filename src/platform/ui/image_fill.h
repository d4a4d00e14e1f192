// The geometry of a filled image (progress bars, clock rings): the part of the image's
// rectangle that a fill amount uncovers, as triangles in normalised rectangle coordinates
// (0..1 from the bottom-left), so the caller maps both positions and texture coordinates.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

namespace qs {

enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where the fill starts, by method (the image's fillOrigin holds one of these as an int).
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

struct FillMesh {
  std::vector<glm::vec2> points;  // 0..1 across the rectangle
  std::vector<int> indices;       // triangles
  bool empty() const { return indices.empty(); }
};

// amount is clamped to 0..1; 0 uncovers nothing, 1 the whole rectangle. A radial fill sweeps
// around the centre from the middle of the origin's edge; it works in the normalised square,
// so equal amounts uncover equal areas whatever the rectangle's shape.
FillMesh BuildFillMesh(FillMethod method, int origin, float amount, bool clockwise);

}  // namespace qs
