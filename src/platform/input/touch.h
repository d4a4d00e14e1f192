// One finger on the screen as the game sees it in a frame (Input::GetTouch).
#pragma once

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace qs {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = -1;              // small number, stable while the finger is down, reused afterwards
  glm::vec2 position{0, 0};       // screen pixels, origin bottom-left, y up
  glm::vec2 deltaPosition{0, 0};  // movement since the previous frame (zero when it began)
  TouchPhase phase = TouchPhase::Canceled;
};

// "began", "moved", "stationary", "ended", "canceled" (the input-script names).
std::optional<TouchPhase> TouchPhaseFromName(std::string_view name);
std::string_view TouchPhaseName(TouchPhase phase);

}  // namespace qs
