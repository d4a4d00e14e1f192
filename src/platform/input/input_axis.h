// The named input axes the game reads ("Horizontal", "Vertical", "Mouse X", "Mouse Y").
#pragma once

#include <optional>
#include <string_view>

namespace qs {

enum class InputAxis { Horizontal = 0, Vertical = 1, MouseX = 2, MouseY = 3 };
inline constexpr int kInputAxisCount = 4;

// The axis of a name (exact spelling, as the game writes it); nullopt for an unknown name.
std::optional<InputAxis> InputAxisFromName(std::string_view name);
// The name of an axis, as InputAxisFromName reads it.
std::string_view InputAxisName(InputAxis axis);

}  // namespace qs
