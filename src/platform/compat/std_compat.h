// Shims for an older standard library (the browser build's libc++ 13, with clang 14): the
// C++20 coroutine names, floating-point to_chars/from_chars, and constinit for objects that
// hold containers. Each shim is chosen by the library's own feature-test macro, so with a
// library that has the feature (libstdc++ 12 natively) this header is the standard one.
#pragma once

#include <version>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#if defined(__cpp_lib_coroutine)
#include <coroutine>
#else
// The same machinery under std::experimental. Clang 14 finds the traits through these
// names, and warns on every coroutine that the experimental ones are going away: with this
// library there is nothing else to use.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::noop_coroutine_promise;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#if defined(__clang__)
#if __has_warning("-Wdeprecated-experimental-coroutine")
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#endif
#endif

// `QS_CONSTINIT_CONTAINER T x;` is constinit where the library's vector (and so a holder of
// one) can be constant-initialised, and a plain static elsewhere.
#if defined(__cpp_lib_constexpr_vector)
#define QS_CONSTINIT_CONTAINER constinit
#else
#define QS_CONSTINIT_CONTAINER
#endif

namespace qs::compat {

// The floating-point fallbacks, always built so native tests can hold them against the
// library's own.
namespace fallback {

template <class T>
T ReadNumber(const char* text, char** end) {
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text, end);
  } else {
    return std::strtod(text, end);
  }
}

// Shortest "%g" text that reads back as exactly `value`. The same value as std::to_chars
// gives, though not always the same form ("0.0001" where it writes "1e-04").
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  char text[40];
  int n = 0;
  for (int digits = 1; digits <= std::numeric_limits<T>::max_digits10; ++digits) {
    n = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (ReadNumber<T>(text, nullptr) == value) break;
  }
  if (n <= 0 || n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(n));
  return {first + n, std::errc{}};
}

// Reads a decimal number as std::from_chars(first, last, value) does for the text it
// accepts (no leading blanks or '+'); `value` is left unchanged on failure, as there. strtod
// follows the C locale's decimal point, the only locale the browser build has.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n') {
    return {first, std::errc::invalid_argument};
  }
  std::string text(first, last);  // strtod wants a terminated string
  // strtod would read "0x1p3" whole; from_chars's general format stops after the "0".
  const size_t digit = text[0] == '-' ? 1 : 0;
  if (text.size() > digit + 1 && text[digit] == '0' && (text[digit + 1] == 'x' || text[digit + 1] == 'X')) {
    text.resize(digit + 1);
  }
  char* end = nullptr;
  errno = 0;
  const T read = ReadNumber<T>(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  // ERANGE also flags subnormal results, which from_chars returns as they are.
  if (errno == ERANGE && (read == 0 || std::isinf(read))) return {stop, std::errc::result_out_of_range};
  value = read;
  return {stop, std::errc{}};
}

}  // namespace fallback

// std::to_chars and std::from_chars for any arithmetic type (shortest round-trip text for
// floating point), falling back where the library has no floating-point overloads.
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  if constexpr (std::is_floating_point_v<T>) {
    return fallback::ToChars(first, last, value);
  } else {
    return std::to_chars(first, last, value);
  }
#endif
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  if constexpr (std::is_floating_point_v<T>) {
    return fallback::FromChars(first, last, value);
  } else {
    return std::from_chars(first, last, value);
  }
#endif
}

}  // namespace qs::compat
