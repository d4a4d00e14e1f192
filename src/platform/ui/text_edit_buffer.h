// The editing state of a text field apart from any drawing: the text as characters, the caret
// and the selection (an anchor and a moving end), the character limit, validation, and the
// edits that keys make. Typed, pasted and composed text all come in through Insert, which
// keeps the rules: a character the validation refuses is dropped, as is everything past the
// limit, line breaks in a single-line field, and control characters.
//
//   TextEditBuffer b;
//   b.characterLimit = 15;           // counted in characters, not bytes: "ñ" is one
//   b.Insert("Ñandú");               // caret after the ú
//   b.MoveLeft(/*extend=*/true, /*word=*/false);  // "ú" selected
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qs {

enum class CharacterValidation {
  None,          // any printable character
  Integer,       // digits, one leading minus
  Decimal,       // digits, one decimal point (a comma counts as one), one leading minus
  Alphanumeric,  // letters (accented ones too) and digits
  Name,          // letters, with single spaces, apostrophes and hyphens between them
  EmailAddress,  // the characters of an address, one @, no two dots in a row
};

class TextEditBuffer {
 public:
  int characterLimit = 0;  // characters; 0 or less: no limit
  bool multiLine = false;
  CharacterValidation validation = CharacterValidation::None;
  // Asked after the built-in validation for each character going in at `position` of `text`:
  // the character to insert instead, or 0 to refuse it.
  std::function<char32_t(const std::u32string& text, int position, char32_t c)> onValidateInput;

  const std::u32string& text() const { return text_; }
  std::string utf8() const;
  int length() const { return static_cast<int>(text_.size()); }
  // Replaces the text through the same rules as typing; the caret and the selection stay
  // where they were, pulled in to the new end (a field that changes its own text while it is
  // typed in, upper-casing it, keeps the caret in place).
  void SetText(std::string_view utf8);

  int caret() const { return focus_; }
  int anchor() const { return anchor_; }
  bool hasSelection() const { return anchor_ != focus_; }
  int selectionStart() const { return anchor_ < focus_ ? anchor_ : focus_; }
  int selectionEnd() const { return anchor_ < focus_ ? focus_ : anchor_; }
  std::string selectedText() const;
  // Moves the caret (clamped); with extend the anchor stays, so the selection grows.
  void SetCaret(int position, bool extend);
  void SetSelection(int anchor, int focus);
  void SelectAll() { SetSelection(0, length()); }
  // The word around a position (double click).
  void SelectWordAt(int position);

  // Each returns whether the text changed.
  bool Insert(std::string_view utf8);
  bool DeleteSelection();
  bool Backspace(bool word);
  bool Delete(bool word);

  void MoveLeft(bool extend, bool word);
  void MoveRight(bool extend, bool word);
  // To the start / end of the line (of the text, in a single-line field).
  void Home(bool extend);
  void End(bool extend);
  // Multi-line: the same column on the line above / below (or the start / end of the text).
  void MoveUp(bool extend);
  void MoveDown(bool extend);

 private:
  char32_t Validate(int position, char32_t c) const;
  int WordStartBefore(int position) const;
  int WordEndAfter(int position) const;
  int LineStart(int position) const;
  int LineEnd(int position) const;

  std::u32string text_;
  int anchor_ = 0;
  int focus_ = 0;
};

}  // namespace qs
