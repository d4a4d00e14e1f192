// SHA-256 and HMAC-SHA-256 in portable code, for builds without a crypto library (the browser
// build's crypto_web.cpp). Native builds use OpenSSL's (crypto.cpp); the tests hold one against
// the other.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qs {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  Sha256Digest Finish();

  static Sha256Digest Of(std::string_view bytes);
  // HMAC (RFC 2104) with SHA-256.
  static Sha256Digest Hmac(std::string_view key, std::string_view message);

 private:
  void Block(const uint8_t* block);

  uint32_t state_[8];
  uint8_t buffer_[64];
  size_t buffered_ = 0;
  uint64_t length_ = 0;  // bytes so far
};

}  // namespace qs
