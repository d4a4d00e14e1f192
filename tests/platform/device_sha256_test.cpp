// The portable SHA-256 the browser build uses in place of OpenSSL (crypto_web.cpp): the same
// digests and HMACs as OpenSSL's for inputs around every padding boundary.
#include "platform/device/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/device/crypto.h"

namespace qs {
namespace {

std::string Hex(const Sha256Digest& d) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : d) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Bytes of every value, so a sign slip on a byte above 0x7f shows.
std::string Bytes(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + 11) & 0xFF);
  return s;
}

TEST(Sha256, GivesTheStandardsTestVectors) {
  EXPECT_EQ(Hex(Sha256::Of("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex(Sha256::Of("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Hex(Sha256::Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

class Sha256Length : public ::testing::TestWithParam<size_t> {};

TEST_P(Sha256Length, MatchesOpenSslWholeAndInPieces) {
  const std::string input = Bytes(GetParam(), 1);
  const std::optional<Sha256Digest> expected = Crypto::Sha256Of(input);
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(Hex(Sha256::Of(input)), Hex(*expected));
  // Fed in uneven pieces, across block boundaries.
  Sha256 h;
  for (size_t at = 0, step = 1; at < input.size(); at += step, step = step * 2 + 1) {
    h.Update(std::string_view(input).substr(at, step));
  }
  EXPECT_EQ(Hex(h.Finish()), Hex(*expected));
}

// Around one block (55 is the longest message whose length fits in its last block) and a few.
INSTANTIATE_TEST_SUITE_P(Lengths, Sha256Length, ::testing::Values(0, 1, 54, 55, 56, 63, 64, 65, 119, 120, 128, 1000));

class HmacKeyLength : public ::testing::TestWithParam<size_t> {};

TEST_P(HmacKeyLength, MatchesOpenSsl) {
  const std::string key = Bytes(GetParam(), 2), message = Bytes(77, 3);
  const std::optional<Sha256Digest> expected = Crypto::HmacSha256(key, message);
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(Hex(Sha256::Hmac(key, message)), Hex(*expected));
}

// Keys shorter than a block, exactly one, and longer (hashed first).
INSTANTIATE_TEST_SUITE_P(Keys, HmacKeyLength, ::testing::Values(0, 26, 63, 64, 65, 200));

}  // namespace
}  // namespace qs
