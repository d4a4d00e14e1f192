// Parsing JSON text from outside without letting any exception out: the reader throws for some
// inputs (a number too large for a double) even when asked not to.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qs {

std::optional<nlohmann::json> ParseJsonText(std::string_view text);

}  // namespace qs
