// The few cryptographic steps the device needs: SHA-256, HMAC-SHA-256 and random bytes from
// the system. OpenSSL natively (crypto.cpp); in the browser the portable SHA-256 and the
// page's crypto.getRandomValues (crypto_web.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/device/sha256.h"

namespace qs {

class Crypto {
 public:
  // nullopt when the library failed (the caller logs what it could not do).
  static std::optional<Sha256Digest> Sha256Of(std::string_view bytes);
  static std::optional<Sha256Digest> HmacSha256(std::string_view key, std::string_view message);
  // Fills `count` bytes from the system's secure generator; false when it has none.
  static bool RandomBytes(unsigned char* out, size_t count);
};

}  // namespace qs
