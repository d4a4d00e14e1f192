#include "ui/weight_level.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "platform/loop/clock.h"
#include "platform/scene/transform.h"

namespace qs {

void WeightLevel::SetWeightLevel(Levels level) { currentLevel = level; }

void WeightLevel::Update() {
  Transform& t = transform();
  const glm::vec3 from = t.localPosition();
  const glm::vec3 to(from.x, static_cast<float>(currentLevel), from.z);
  // Clamped so a long frame lands on the level instead of overshooting it.
  const float k = std::clamp(Time::deltaTime() * GLIDE_RATE, 0.0f, 1.0f);
  t.SetLocalPosition(glm::mix(from, to, k));
}

}  // namespace qs
