#include "platform/input/touch.h"

namespace qs {

std::optional<TouchPhase> TouchPhaseFromName(std::string_view name) {
  if (name == "began") return TouchPhase::Began;
  if (name == "moved") return TouchPhase::Moved;
  if (name == "stationary") return TouchPhase::Stationary;
  if (name == "ended") return TouchPhase::Ended;
  if (name == "canceled") return TouchPhase::Canceled;
  return std::nullopt;
}

}  // namespace qs
