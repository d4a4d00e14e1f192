/*
 * Converts touch phases to their script names and back; matching is exact, so "Began" with a
 * capital gives nullopt.
 */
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

std::string_view TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  // Reached only by a number cast to TouchPhase that is none of the five phases.
  return "";
}

}  // namespace qs
