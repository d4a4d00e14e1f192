/*
 * Wraps OpenSSL's one-shot SHA-256 and HMAC-SHA-256 and its random generator, turning the
 * library's failure results into nullopt or false.
 */
#include "platform/device/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace qs {

std::optional<Sha256Digest> Crypto::Sha256Of(std::string_view bytes) {
  Sha256Digest out;
  unsigned int length = 0;
  // A digest is returned only if the call gave 1 and the reported length fills the whole array.
  if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, EVP_sha256(), nullptr) != 1 || length != out.size()) {
    return std::nullopt;
  }
  return out;
}

std::optional<Sha256Digest> Crypto::HmacSha256(std::string_view key, std::string_view message) {
  Sha256Digest out;
  unsigned int length = 0;
  // HMAC signals failure with a null pointer, unlike EVP_Digest's status.
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), out.data(), &length) == nullptr ||
      length != out.size()) {
    return std::nullopt;
  }
  return out;
}

bool Crypto::RandomBytes(unsigned char* out, size_t count) { return RAND_bytes(out, static_cast<int>(count)) == 1; }

}  // namespace qs
