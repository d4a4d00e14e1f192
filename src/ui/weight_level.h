// WeightLevel: the load gauge beside the spreader. Its marker glides to the height of the
// weight class being carried.
#pragma once

#include "platform/scene/component.h"

namespace qs {

class WeightLevel : public Component {
 public:
  // Marker heights (local y) per load.
  enum class Levels : int {
    LEVEL_0 = -14,  // nothing carried
    LEVEL_1 = -10,  // Light container
    LEVEL_2 = -2,   // Medium container
    LEVEL_3 = 6,    // Heavy container
  };

  static constexpr float GLIDE_RATE = 5;  // lerp factor per second of frame time

  Levels currentLevel = Levels::LEVEL_0;  // the target; the spreader also writes it directly

  void SetWeightLevel(Levels level);

  // Moves the marker a frame's share of the way toward currentLevel.
  void Update() override;
};

}  // namespace qs
