// Fuzz target for what text fields take from outside (pasted text, the input method, typing):
// any bytes as a series of edits on a TextEditBuffer. Aborts when the text stops being clean
// UTF-8 that decodes back to itself, when it holds a control character or the replacement
// character, when it passes its limit, or when the caret or the selection leaves the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ui/text_edit_buffer.h"
#include "platform/ui/utf8.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "text_edit_fuzz: %s\n", what);
  std::abort();
}

void Check(const qs::TextEditBuffer& b) {
  const std::string bytes = b.utf8();
  if (qs::utf8::Decode(bytes) != b.text()) Fail("the text does not decode back to itself");
  if (b.characterLimit > 0 && b.length() > b.characterLimit) Fail("the text passed its limit");
  for (char32_t c : b.text()) {
    if (c == qs::utf8::kReplacement) Fail("malformed input reached the text");
    if ((c < 0x20 && !(c == '\n' && b.multiLine)) || c == 0x7F) Fail("a control character reached the text");
  }
  if (b.caret() < 0 || b.caret() > b.length() || b.anchor() < 0 || b.anchor() > b.length()) {
    Fail("the caret left the text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  qs::TextEditBuffer b;
  b.validation = static_cast<qs::CharacterValidation>(data[0] % 6);
  b.multiLine = (data[0] & 0x80) != 0;
  b.characterLimit = data[1] % 24;
  // The rest: edits separated by zero bytes, each led by its kind.
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  size_t pos = 0;
  while (pos < rest.size()) {
    size_t end = rest.find('\0', pos);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view chunk = rest.substr(pos, end - pos);
    pos = end + 1;
    if (chunk.empty()) continue;
    const auto kind = static_cast<unsigned char>(chunk[0]);
    const std::string_view arg = chunk.substr(1);
    const bool flag = (kind & 0x10) != 0;
    switch (kind % 12) {
      case 0: b.Insert(arg); break;
      case 1: b.SetText(arg); break;
      case 2: b.Backspace(flag); break;
      case 3: b.Delete(flag); break;
      case 4: b.MoveLeft(flag, (kind & 0x20) != 0); break;
      case 5: b.MoveRight(flag, (kind & 0x20) != 0); break;
      case 6: b.Home(flag); break;
      case 7: b.End(flag); break;
      case 8: b.MoveUp(flag); break;
      case 9: b.MoveDown(flag); break;
      case 10: b.SetSelection(arg.empty() ? 0 : arg[0] - 64, arg.size() < 2 ? 0 : arg[1] - 64); break;
      case 11: b.SelectWordAt(arg.empty() ? 0 : arg[0] - 64); break;
    }
    Check(b);
    if (b.hasSelection() &&
        qs::utf8::Decode(b.selectedText()).size() != static_cast<size_t>(b.selectionEnd() - b.selectionStart())) {
      Fail("the selected text is not the selection");
    }
  }
  return 0;
}
