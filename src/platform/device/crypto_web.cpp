// The browser has no OpenSSL: the portable SHA-256, and random bytes through getentropy,
// which Emscripten serves from the page's crypto.getRandomValues.
#include "platform/device/crypto.h"

#include <unistd.h>

#include <algorithm>

namespace qs {

std::optional<Sha256Digest> Crypto::Sha256Of(std::string_view bytes) { return Sha256::Of(bytes); }

std::optional<Sha256Digest> Crypto::HmacSha256(std::string_view key, std::string_view message) {
  return Sha256::Hmac(key, message);
}

bool Crypto::RandomBytes(unsigned char* out, size_t count) {
  // getentropy gives at most 256 bytes a call.
  for (size_t done = 0; done < count;) {
    const size_t n = std::min<size_t>(256, count - done);
    if (getentropy(out + done, n) != 0) return false;
    done += n;
  }
  return true;
}

}  // namespace qs
