/*
 * Percent-encodes a text byte by byte, so a UTF-8 character of several bytes becomes several
 * escapes.
 */
#include "platform/backend/https_transport.h"

namespace qs {

std::string UrlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  static const char* hex = "0123456789ABCDEF";
  // Unsigned, so a byte such as 0xC3 gives the index 12 below and not a negative one.
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High half first: '/' is 0x2F and becomes "%2F".
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

}  // namespace qs
