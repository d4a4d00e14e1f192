/*
 * Spells a SHA-256 digest as lower-case hex text, leaving the hashing itself to Crypto.
 */
#include "platform/device/digest.h"

#include "platform/device/crypto.h"
#include "platform/device/log.h"

namespace qs {

std::string Digest::Sha256Hex(std::string_view bytes) {
  const std::optional<Sha256Digest> digest = Crypto::Sha256Of(bytes);
  if (!digest) {
    Log::Error("SHA-256 failed");
    return "";
  }
  const size_t length = digest->size();
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (size_t i = 0; i < length; ++i) {
    // High half first: a byte of 0x3a gives '3', then 'a'.
    out += hex[(*digest)[i] >> 4];
    out += hex[(*digest)[i] & 0xf];
  }
  return out;
}

}  // namespace qs
