// Interpolation helpers of the tweening toolbox: linear re-mapping and Catmull-Rom curves
// through points. The tween routines themselves join this namespace in their own header.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace qs::TweeningExtensionMethods {

// Maps `value` from the range [from1, to1] onto [from2, to2]; no clamping.
float Map(float value, float from1, float to1, float from2, float to2);

// The uniform Catmull-Rom curve from `start` (u = 0) to `end` (u = 1), u = elapsedTime /
// duration, shaped by `previous` and `next`. `tension` is accepted but the curve always has
// the standard tension 0.5.
float CatmullRom(float previous, float start, float end, float next, float elapsedTime, float duration,
                 float tension = 0.5f);
glm::vec3 CatmullRom(const glm::vec3& previous, const glm::vec3& start, const glm::vec3& end, const glm::vec3& next,
                     float elapsedTime, float duration, float tension = 0.5f);

// A smooth path through every entry as t runs from 0 (first) to 1 (last); neighbours beyond
// the ends repeat the end entries. The float form does not limit t; the vector form limits
// it to [0, 1]. An empty list gives 0.
float CatmullLerp(const std::vector<float>& values, float t);
glm::vec3 CatmullLerp(const std::vector<glm::vec3>& points, float t);

}  // namespace qs::TweeningExtensionMethods
