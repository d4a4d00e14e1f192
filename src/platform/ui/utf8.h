// UTF-8 text as characters (code points), the unit a text field counts, moves its caret by
// and cuts at. Malformed input (a stray byte, an overlong or surrogate form, a code past
// U+10FFFF) decodes as U+FFFD per offending byte, so nothing outside can break the decoding.
#pragma once

#include <string>
#include <string_view>

namespace qs::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

std::u32string Decode(std::string_view utf8);
std::string Encode(std::u32string_view chars);
void Append(std::string& out, char32_t c);
// Characters in the text (each malformed byte counting as one).
size_t Length(std::string_view utf8);
// The letters of our languages (Latin, with every accented form), for validation and words.
bool IsLetter(char32_t c);
bool IsDigit(char32_t c);

}  // namespace qs::utf8
