// The editing rules of text fields without any drawing: characters as the unit (decoding of
// malformed UTF-8 included), the limit, validation for each kind of field, and word moves.
#include <gtest/gtest.h>

#include "platform/ui/text_edit_buffer.h"
#include "platform/ui/utf8.h"

namespace qs {
namespace {

// Each byte that cannot be part of a valid character becomes its own U+FFFD, so decoding carries
// on after bad input. Length counts characters: the five here take nine bytes.
TEST(UiUtf8Test, DecodesByCharacterAndTurnsEveryMalformedByteIntoOneReplacement) {
  EXPECT_EQ(utf8::Decode("Ñu«ç»"), U"Ñu«ç»");
  EXPECT_EQ(utf8::Length("Ñu«ç»"), 5u);
  EXPECT_EQ(utf8::Encode(U"Ñu«ç»"), "Ñu«ç»");
  // The literal is split because a hex escape takes in every hex digit after it, and the b would
  // become part of it.
  EXPECT_EQ(utf8::Decode("a\xff"
                         "b"),
            U"a\uFFFDb");                                          // a stray byte
  EXPECT_EQ(utf8::Decode("\xc3"), U"\uFFFD");                      // cut short at the end
  // The two bytes would give 0x2F, which must be written as one byte. Both are refused, not just
  // the first.
  EXPECT_EQ(utf8::Decode("\xc0\xaf"), U"\uFFFD\uFFFD");            // an overlong slash
  EXPECT_EQ(utf8::Decode("\xed\xa0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a surrogate
  // The bytes would give 0x110000, one past the last code point.
  EXPECT_EQ(utf8::Decode("\xf4\x90\x80\x80").size(), 4u);          // past U+10FFFF
  EXPECT_EQ(utf8::Decode("\xf0\x9f\x9a\xa2"), U"\U0001F6A2");
  // Encoding replaces a lone surrogate too. The string is built from a number because a literal
  // cannot name a surrogate.
  EXPECT_EQ(utf8::Encode(std::u32string(1, char32_t(0xD800))), "\xef\xbf\xbd");
}

struct ValidationCase {
  const char* name;
  CharacterValidation validation;
  const char* typed;
  const char* kept;
};

class Validations : public ::testing::TestWithParam<ValidationCase> {};

// Insert() judges each character against the text kept so far, so one call with a whole string
// acts like typing it.
TEST_P(Validations, KeepOnlyWhatTheKindOfFieldAllows) {
  TextEditBuffer b;
  b.validation = GetParam().validation;
  b.Insert(GetParam().typed);
  EXPECT_EQ(b.utf8(), GetParam().kept);
}

// Some rules depend on place: a minus is kept only at the start of an integer, and a decimal has
// one point, so the second is dropped. A name may end in a separator, since a letter may still
// follow. A tab becomes a space, while other control characters vanish.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Validations,
    ::testing::Values(ValidationCase{"none_drops_control_characters", CharacterValidation::None,
                                     "a\tb\x01"
                                     "c\rd\ne",
                                     "a bcde"},
                      ValidationCase{"integer", CharacterValidation::Integer, "-1-2a3.4", "-1234"},
                      ValidationCase{"decimal_comma_is_a_point", CharacterValidation::Decimal, "3,14.15", "3.1415"},
                      ValidationCase{"alphanumeric_keeps_our_letters", CharacterValidation::Alphanumeric, "Peña_Çà 1!",
                                     "PeñaÇà1"},
                      ValidationCase{"name_single_separators_between_letters", CharacterValidation::Name,
                                     " jean--luc  o'neil ñ d’Ivoire-", "jean-luc o'neil ñ d’Ivoire-"},
                      ValidationCase{"email", CharacterValidation::EmailAddress, "ana..b@@quai.es ñ", "ana.b@quai.es"}),
    [](const auto& info) { return std::string(info.param.name); });

// Insert() returns true if at least one character went in. The four kept take eight bytes, so a
// limit counted in bytes would have stopped after two.
TEST(UiTextEditTest, TheLimitCountsCharactersAndAReplacedSelectionMakesRoom) {
  TextEditBuffer b;
  b.characterLimit = 4;
  EXPECT_TRUE(b.Insert("éèêë€"));
  EXPECT_EQ(b.utf8(), "éèêë");
  EXPECT_EQ(b.utf8().size(), 8u);
  EXPECT_FALSE(b.Insert("x"));
  b.SetSelection(1, 3);
  EXPECT_TRUE(b.Insert("ñño"));  // the two selected go, two come in, the third finds no room
  EXPECT_EQ(b.utf8(), "éññë");
  EXPECT_EQ(b.caret(), 3);
}

// SetText() cuts the caret and the anchor to the new length separately: with two characters left,
// caret 4 becomes 2 and anchor 1 stays.
TEST(UiTextEditTest, ReplacingTheTextKeepsTheCaretPulledInToTheEnd) {
  TextEditBuffer b;
  b.Insert("peña");
  b.SetCaret(2, false);
  b.SetText("PEÑA");
  EXPECT_EQ(b.caret(), 2);
  b.SetSelection(1, 4);
  b.SetText("PE");
  EXPECT_EQ(b.anchor(), 1);
  EXPECT_EQ(b.caret(), 2);
}

// The selection is deleted only once a character is accepted, so a wrong key cannot wipe the
// field.
TEST(UiTextEditTest, ARefusedCharacterLeavesTheSelectionInPlace) {
  TextEditBuffer b;
  b.validation = CharacterValidation::Integer;
  b.SetText("123");
  b.SelectAll();
  EXPECT_FALSE(b.Insert("x"));
  EXPECT_EQ(b.utf8(), "123");
  EXPECT_TRUE(b.hasSelection());
}

// The validator runs for each character with the text as it then stands, and 0 refuses one. As the
// refused sign adds nothing, c comes in at position 2, still the end, and is made a capital.
TEST(UiTextEditTest, ACustomValidatorSeesThePlaceAndMayReplaceOrRefuse) {
  TextEditBuffer b;
  b.onValidateInput = [](const std::u32string& text, int position, char32_t c) -> char32_t {
    if (c == U'!') return 0;
    return position == static_cast<int>(text.size()) && c >= U'a' && c <= U'z' ? c - 32 : c;
  };
  b.Insert("ab!c");
  EXPECT_EQ(b.utf8(), "ABC");
}

// Positions count characters: Réunion starts at 7 and nord at 18, the end is 22. A move to the
// right stops at the start of the next word, so the selection takes in the signs between, while
// SelectWordAt() takes the word alone.
TEST(UiTextEditTest, WordMovesSkipSpacesAndSignsAndDoubleClicksSelectAWord) {
  TextEditBuffer b;
  b.SetText("Quai « Réunion », nord");
  b.End(false);
  b.MoveLeft(false, true);
  EXPECT_EQ(b.caret(), 18);
  b.MoveLeft(false, true);
  EXPECT_EQ(b.caret(), 7);
  b.MoveRight(true, true);
  EXPECT_EQ(b.selectedText(), "Réunion », ");
  b.SelectWordAt(9);
  EXPECT_EQ(b.selectedText(), "Réunion");
  EXPECT_TRUE(b.Backspace(false));
  EXPECT_EQ(b.utf8(), "Quai «  », nord");
}

// The carriage return is dropped and the line feed kept, so the lines start at 0, 3 and 8. Moving
// up or down keeps the column where the line is long enough: column 2 does not fit in the last
// line, so the caret stops at its end, 9.
TEST(UiTextEditTest, MultiLineKeepsBreaksAndMovesByLine) {
  TextEditBuffer b;
  b.multiLine = true;
  b.Insert("ab\r\ncdef\ng");
  EXPECT_EQ(b.utf8(), "ab\ncdef\ng");
  b.SetCaret(5, false);  // "cd|ef"
  b.MoveUp(false);
  EXPECT_EQ(b.caret(), 2);  // the end of the shorter line above
  b.MoveDown(false);
  b.MoveDown(false);
  EXPECT_EQ(b.caret(), 9);
  b.Home(true);
  EXPECT_EQ(b.selectedText(), "g");
  b.SetCaret(5, false);
  b.Home(true);
  EXPECT_EQ(b.selectedText(), "cd");
}

}  // namespace
}  // namespace qs
