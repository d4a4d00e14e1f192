/*
 * Maps axis names to enum values and back. The two functions must stay in step, since input
 * scripts are written with one and read with the other; matching is case-sensitive.
 */
#include "platform/input/input_axis.h"

namespace qs {

std::optional<InputAxis> InputAxisFromName(std::string_view name) {
  if (name == "Horizontal") return InputAxis::Horizontal;
  if (name == "Vertical") return InputAxis::Vertical;
  if (name == "Mouse X") return InputAxis::MouseX;
  if (name == "Mouse Y") return InputAxis::MouseY;
  return std::nullopt;
}

std::string_view InputAxisName(InputAxis axis) {
  switch (axis) {
    case InputAxis::Horizontal: return "Horizontal";
    case InputAxis::Vertical: return "Vertical";
    case InputAxis::MouseX: return "Mouse X";
    case InputAxis::MouseY: return "Mouse Y";
  }
  return "";
}

}  // namespace qs
