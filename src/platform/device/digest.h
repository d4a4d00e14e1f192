// Digests of text, for files that must tell whether they were changed (a shift recording).
#pragma once

#include <string>
#include <string_view>

namespace qs {

class Digest {
 public:
  // SHA-256 of the bytes as 64 lower-case hex digits; "" if the library failed (logged).
  static std::string Sha256Hex(std::string_view bytes);
};

}  // namespace qs
