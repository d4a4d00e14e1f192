/*
 * Parses text as JSON without letting a parse error escape: malformed input yields a discarded
 * value, which becomes nullopt.
 */
#include "platform/backend/json_text.h"

namespace qs {

std::optional<nlohmann::json> ParseJsonText(std::string_view text) {
  try {
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace qs
