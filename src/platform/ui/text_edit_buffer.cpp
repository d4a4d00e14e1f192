/*
 * Holds the text of a field as code points, with a caret (focus_) and the other end of the
 * selection (anchor_); the two are equal when nothing is selected. New text, whether set or
 * inserted, goes through Insert, which puts each character to Validate against the text as it
 * stands at that moment. Deleting removes a selection first and otherwise works from the caret.
 * Caret moves end in SetCaret, whose clamping lets the callers compute positions past either end.
 */
#include "platform/ui/text_edit_buffer.h"

#include <algorithm>

#include "platform/ui/utf8.h"

namespace qs {
namespace {

bool IsWordChar(char32_t c) { return utf8::IsLetter(c) || utf8::IsDigit(c); }

// The at sign and the dot are missing from the set because Validate has rules of its own for them.
bool IsEmailSymbol(char32_t c) {
  return std::u32string_view(U"!#$%&'*+-/=?^_`{|}~").find(c) != std::u32string_view::npos;
}

}  // namespace

std::string TextEditBuffer::utf8() const { return utf8::Encode(text_); }

std::string TextEditBuffer::selectedText() const {
  return utf8::Encode(std::u32string_view(text_).substr(static_cast<size_t>(selectionStart()),
                                                        static_cast<size_t>(selectionEnd() - selectionStart())));
}

// The new text goes through Insert, so the character rules and the limit apply to it as well. The
// selection is put back as far as it fits: a caret at 5 ends at 3 in "abc".
void TextEditBuffer::SetText(std::string_view utf8) {
  const int anchor = anchor_, focus = focus_;
  text_.clear();
  anchor_ = focus_ = 0;
  Insert(utf8);
  SetSelection(anchor, focus);
}

void TextEditBuffer::SetCaret(int position, bool extend) {
  focus_ = std::clamp(position, 0, length());
  if (!extend) anchor_ = focus_;
}

void TextEditBuffer::SetSelection(int anchor, int focus) {
  anchor_ = std::clamp(anchor, 0, length());
  focus_ = std::clamp(focus, 0, length());
}

// Grows both ways from the position, so in "ab cd" both 1 and 2 select "ab". With no word
// character on either side the selection is empty.
void TextEditBuffer::SelectWordAt(int position) {
  position = std::clamp(position, 0, length());
  int start = position, end = position;
  while (start > 0 && IsWordChar(text_[static_cast<size_t>(start - 1)])) --start;
  while (end < length() && IsWordChar(text_[static_cast<size_t>(end)])) ++end;
  SetSelection(start, end);
}

// Gives the character to store, perhaps changed, or 0 to refuse it. `pos` is where it would go,
// and text_ does not hold it yet.
char32_t TextEditBuffer::Validate(int pos, char32_t c) const {
  if (c == utf8::kReplacement) return 0;  // malformed input is not text
  // Dropping it turns a "\r\n" pair into a single line break.
  if (c == '\r') return 0;
  // Line breaks return here, so neither the validation mode nor onValidateInput sees them.
  if (c == '\n') return multiLine ? c : 0;
  if (c == '\t') c = ' ';
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return 0;
  // Gives 0 outside the text, so the neighbour tests below need no bounds checks.
  const auto at = [this](int i) { return i >= 0 && i < length() ? text_[static_cast<size_t>(i)] : char32_t(0); };
  const bool hasMinus = !text_.empty() && text_[0] == '-';
  switch (validation) {
    case CharacterValidation::None: break;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
      if (utf8::IsDigit(c)) {
        if (pos == 0 && hasMinus) return 0;  // nothing before the minus
        break;
      }
      if (c == '-' && pos == 0 && !hasMinus) break;
      // A comma is stored as a dot, so "1,5" becomes "1.5" and looking for the dot alone is enough
      // to refuse a second separator.
      if (validation == CharacterValidation::Decimal && (c == '.' || c == ',') &&
          text_.find(U'.') == std::u32string::npos && !(pos == 0 && hasMinus)) {
        c = '.';
        break;
      }
      return 0;
    case CharacterValidation::Alphanumeric:
      if (!IsWordChar(c)) return 0;
      break;
    case CharacterValidation::Name:
      // A separator at the very end is allowed because the next letter may still be to come: "O'"
      // has to pass on the way to "O'Brien".
      if (utf8::IsLetter(c)) break;
      // Between letters only, and never two in a row.
      if ((c == ' ' || c == '\'' || c == U'’' || c == '-') && pos > 0 && utf8::IsLetter(at(pos - 1)) &&
          (pos == length() || utf8::IsLetter(at(pos)))) {
        break;
      }
      return 0;
    case CharacterValidation::EmailAddress:
      // The ASCII test is needed because IsWordChar alone could let in letters from other scripts.
      if ((c < 0x80 && (IsWordChar(c) || IsEmailSymbol(c)))) break;
      if (c == '@' && text_.find(U'@') == std::u32string::npos) break;
      if (c == '.' && at(pos - 1) != '.' && at(pos) != '.') break;
      return 0;
  }
  // The callback gets the character after the changes above, and may replace it or refuse it with
  // 0. Insert can ask twice about the same character when it replaces a selection.
  if (onValidateInput) c = onValidateInput(text_, pos, c);
  return c;
}

// The false for an empty selection is what sends Backspace and Delete on to remove a character or
// a word.
bool TextEditBuffer::DeleteSelection() {
  if (!hasSelection()) return false;
  const int start = selectionStart();
  text_.erase(static_cast<size_t>(start), static_cast<size_t>(selectionEnd() - start));
  anchor_ = focus_ = start;
  return true;
}

bool TextEditBuffer::Insert(std::string_view utf8) {
  const std::u32string incoming = utf8::Decode(utf8);
  bool changed = false;
  // A selection is replaced only when something comes in to replace it.
  bool selectionPending = hasSelection();
  for (char32_t c : incoming) {
    // While the selection is still there, the character is tested at its start, where it would
    // land.
    const int pos = selectionPending ? selectionStart() : focus_;
    char32_t v = Validate(pos, c);
    // A refused character is skipped and the rest go on: "1a2" into an Integer field gives "12".
    if (v == 0) continue;
    if (selectionPending) {
      DeleteSelection();
      selectionPending = false;
      changed = true;
      // The neighbours have changed. In a Name field with the "b" of "ab-c" selected, a space
      // passes at first, but after the deletion it would stand before "-" and is refused. The
      // deletion stays and counts as a change.
      v = Validate(focus_, c);  // the rules again, with the selection gone
      if (v == 0) continue;
    }
    // Checked after the selection is gone, so a full field can still be overtyped: with a limit of
    // 3 and the "b" of "abc" selected, "xy" gives "axc". Zero or less means no limit.
    if (characterLimit > 0 && length() >= characterLimit) break;
    text_.insert(text_.begin() + focus_, v);
    ++focus_;
    anchor_ = focus_;
    changed = true;
  }
  return changed;
}

// Skips the gap to the left, then the word before it: from 5 in "foo, bar" it passes ", " and
// "foo" and gives 0.
int TextEditBuffer::WordStartBefore(int position) const {
  int i = position;
  while (i > 0 && !IsWordChar(text_[static_cast<size_t>(i - 1)])) --i;
  while (i > 0 && IsWordChar(text_[static_cast<size_t>(i - 1)])) --i;
  return i;
}

// Skips the rest of the word, then the gap after it, so it stops where the next word starts: from
// 0 in "foo, bar" it gives 5.
int TextEditBuffer::WordEndAfter(int position) const {
  int i = position;
  while (i < length() && IsWordChar(text_[static_cast<size_t>(i)])) ++i;
  while (i < length() && !IsWordChar(text_[static_cast<size_t>(i)])) ++i;
  return i;
}

// A selection is removed by itself, whatever `word` says.
bool TextEditBuffer::Backspace(bool word) {
  if (DeleteSelection()) return true;
  if (focus_ == 0) return false;
  const int from = word ? WordStartBefore(focus_) : focus_ - 1;
  text_.erase(static_cast<size_t>(from), static_cast<size_t>(focus_ - from));
  anchor_ = focus_ = from;
  return true;
}

bool TextEditBuffer::Delete(bool word) {
  if (DeleteSelection()) return true;
  if (focus_ >= length()) return false;
  const int to = word ? WordEndAfter(focus_) : focus_ + 1;
  text_.erase(static_cast<size_t>(focus_), static_cast<size_t>(to - focus_));
  anchor_ = focus_;
  return true;
}

void TextEditBuffer::MoveLeft(bool extend, bool word) {
  // Without extend, a selection collapses to its left edge and the caret goes no further.
  if (hasSelection() && !extend) {
    SetCaret(selectionStart(), false);
    return;
  }
  SetCaret(word ? WordStartBefore(focus_) : focus_ - 1, extend);
}

void TextEditBuffer::MoveRight(bool extend, bool word) {
  if (hasSelection() && !extend) {
    SetCaret(selectionEnd(), false);
    return;
  }
  SetCaret(word ? WordEndAfter(focus_) : focus_ + 1, extend);
}

// A line break belongs to the line it ends: in "ab\ncd" position 2 gives 0 and position 3 gives 3.
// Single-line text is one line from 0.
int TextEditBuffer::LineStart(int position) const {
  if (!multiLine) return 0;
  int i = position;
  while (i > 0 && text_[static_cast<size_t>(i - 1)] != '\n') --i;
  return i;
}

// Gives the index of the line break itself, or the text length on the last line.
int TextEditBuffer::LineEnd(int position) const {
  if (!multiLine) return length();
  int i = position;
  while (i < length() && text_[static_cast<size_t>(i)] != '\n') ++i;
  return i;
}

void TextEditBuffer::Home(bool extend) { SetCaret(LineStart(focus_), extend); }
void TextEditBuffer::End(bool extend) { SetCaret(LineEnd(focus_), extend); }

// On the first line the caret goes to the start of the text. The column is taken afresh on each
// move, so passing through a short line loses it.
void TextEditBuffer::MoveUp(bool extend) {
  const int start = LineStart(focus_);
  if (!multiLine || start == 0) {
    SetCaret(0, extend);
    return;
  }
  const int column = focus_ - start;
  // start - 1 is the break that ends the line above, and so also the furthest the caret may go
  // there. From the end of "ab\nwxyz" the column is 4, and min(0 + 4, 2) puts the caret at 2.
  const int above = LineStart(start - 1);
  SetCaret(std::min(above + column, start - 1), extend);
}

void TextEditBuffer::MoveDown(bool extend) {
  const int end = LineEnd(focus_);
  if (!multiLine || end >= length()) {
    SetCaret(length(), extend);
    return;
  }
  const int column = focus_ - LineStart(focus_);
  const int below = end + 1;
  // In "abcd\nx" from 3, the line below starts at 5 and ends at 6, so min(5 + 3, 6) gives 6. After
  // a trailing line break, `below` equals the length and the caret lands on the empty last line.
  SetCaret(std::min(below + column, LineEnd(below)), extend);
}

}  // namespace qs
