// The compat header's floating-point text fallbacks (used by the browser build, whose
// library has no floating-point to_chars/from_chars), held against the native library's own.
#include "platform/compat/std_compat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace qs {
namespace {

// Significant digits of a decimal text ("0.00120" -> 2, "1.5e+05" -> 2, "-0" -> 1).
int SignificantDigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    // Exponent digits only scale the value, so "1.5e+05" is counted as "15".
    if (c == 'e' || c == 'E') break;
    if (c >= '0' && c <= '9') digits += c;
  }
  // Outer zeros only place the decimal point: "0.00120" collects "000120", whose non-zero digits
  // lie at 3 and 4, so the count is 4 - 3 + 1 = 2. Zeros between non-zero digits do count.
  const size_t first = digits.find_first_not_of('0');
  // Zero has no non-zero digit and counts as one, so "0" and "0e+00" agree.
  if (first == std::string::npos) return 1;
  return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

template <class T>
std::string FallbackText(T value) {
  // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters, so 40
  // leave room.
  char text[40];
  auto r = compat::fallback::ToChars(text, text + sizeof text, value);
  EXPECT_EQ(r.ec, std::errc{});
  return std::string(text, r.ptr);
}

template <class T>
std::string StdText(T value, std::chars_format format = std::chars_format::general) {
  char text[40];
  auto r = std::to_chars(text, text + sizeof text, value, format);
  return std::string(text, r.ptr);
}

// Same value (and sign) back, with as many digits as the library's shortest form (its
// scientific one: in fixed form large values are written out to the last integer digit).
template <class T>
void ExpectShortestRoundTrip(T value) {
  const std::string text = FallbackText(value);
  const T back = compat::fallback::ReadNumber<T>(text.c_str(), nullptr);
  EXPECT_EQ(back, value) << text;
  // -0.0 == 0.0 is true, so a lost sign would pass the comparison above.
  EXPECT_EQ(std::signbit(back), std::signbit(value)) << text;
  const std::string shortest = StdText(value, std::chars_format::scientific);
  EXPECT_EQ(SignificantDigits(text), SignificantDigits(shortest)) << text << " vs " << shortest;
}

class CompatFloatToChars : public testing::TestWithParam<float> {};

TEST_P(CompatFloatToChars, ShortestTextReadsBackAsTheSameValue) {
  ExpectShortestRoundTrip(GetParam());
  // Widening gives the double a harder text: 0.1f becomes 0.10000000149011612, with 17 digits in
  // place of one.
  ExpectShortestRoundTrip(static_cast<double>(GetParam()));
}

// 16777216 is 2^24, above which floats no longer hold every integer. The last value is the float
// just below max, so the two must keep different texts, 3.4028233e38 and 3.4028235e38.
INSTANTIATE_TEST_SUITE_P(EdgeValues, CompatFloatToChars,
                         testing::Values(0.1f, 1.0f / 3.0f, 1e-5f, 0.0001f, 100000.0f, 123456.7f, 16777216.0f, -2.5f,
                                         0.0f, -0.0f, std::numeric_limits<float>::max(),
                                         std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                                         3.4028233e38f));

TEST(CompatToCharsSweep, RandomBitPatternsRoundTripAtTheShortestLength) {
  std::mt19937_64 rng(7);
  // The fixed seed repeats the same values on each run, and the loop ends at the first failure
  // instead of reporting thousands.
  for (int checked = 0; checked < 20000 && !HasFailure();) {
    const uint64_t bits = rng();
    const float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
    const double d = std::bit_cast<double>(bits);
    // A skipped draw does not raise the count, so 20000 finite pairs are really checked.
    if (!std::isfinite(f) || !std::isfinite(d)) continue;
    ExpectShortestRoundTrip(f);
    ExpectShortestRoundTrip(d);
    ++checked;
  }
}

TEST(CompatToCharsLimits, InfinitiesAndNanAreWrittenAsTheLibraryWritesThem) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN is unequal to itself, so a round trip by value cannot judge it; the texts are compared
  // instead.
  for (float v : {inf, -inf, nan}) EXPECT_EQ(FallbackText(v), StdText(v));
}

TEST(CompatToCharsLimits, TooSmallABufferIsReportedAndLeftUntouched) {
  char text[4] = {'x', 'x', 'x', 'x'};
  // Only three characters are offered and the fourth is a guard. As with std::to_chars, ptr
  // becomes the end of the range on overflow, but the buffer must also stay as it was, which the
  // standard function does not promise.
  auto r = compat::fallback::ToChars(text, text + 3, 0.123456f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, text + 3);
  EXPECT_EQ(std::string(text, 4), "xxxx");
}

class CompatFromChars : public testing::TestWithParam<std::string> {};

// Error, stop position and value (unchanged on failure) as std::from_chars gives them.
template <class T>
void ExpectReadAsTheLibrary(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // Both outputs start at -7, which none of the texts spells, so a failed read that still stores
  // something is noticed.
  T expected = -7;
  T got = -7;
  auto want = std::from_chars(first, last, expected);
  auto have = compat::fallback::FromChars(first, last, got);
  EXPECT_EQ(have.ec, want.ec) << text;
  EXPECT_EQ(have.ptr - first, want.ptr - first) << text;
  EXPECT_EQ(got, expected) << text;
}

TEST_P(CompatFromChars, ReadsAsTheLibraryDoes) {
  ExpectReadAsTheLibrary<float>(GetParam());
  ExpectReadAsTheLibrary<double>(GetParam());
}

// Some texts differ by type: 1e39 overflows a float but fits a double, and 1e-40 is subnormal only
// as a float. Others separate from_chars from strtod: a leading plus or space is refused, and
// "0x1p3" reads as 0 and stops at the x.
INSTANTIATE_TEST_SUITE_P(Texts, CompatFromChars,
                         testing::Values("0.1", "-2.5e3", "1e-05", "123456.7", "0", "-0", "1e-310", "1e-40", "12abc",
                                         "7.", ".5", "0x1p3", "-0X2", "1e39", "1e999", "-1e999", "abc", "", "+1", " 1",
                                         "-", "inf", "-inf"));

TEST(CompatShims, ChosenFunctionsWorkForIntegersAndFloats) {
  // What the game's callers use: one name whatever the type.
  char text[40];
  auto written = compat::ToChars(text, text + sizeof text, 0.1f);
  double tenth = 0;
  compat::FromChars(text, written.ptr, tenth);
  // Holds only if the float was written as "0.1"; the digits of its widened value would read back
  // as 0.10000000149011612.
  EXPECT_EQ(tenth, 0.1);
  const std::string number = "1234";
  int n = 0;
  EXPECT_EQ(compat::FromChars(number.data(), number.data() + number.size(), n).ec, std::errc{});
  EXPECT_EQ(n, 1234);
}

}  // namespace
}  // namespace qs
