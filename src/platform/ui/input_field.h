// A text field. Focused by a press on it, by being selected (Tab, keys) or by submit, it takes
// SDL's text input with the input method's composition shown at the caret, the caret and
// selection keys (arrows, Home/End, with Shift and Ctrl), Ctrl+A/C/X/V through the
// clipboard, Backspace and Delete; Return submits (a new line in a multi-line field), Escape
// puts the text back as it was, Tab moves on. The character limit counts characters, not
// bytes, and every way in (typing, pasting, composing, SetText) goes through the validation.
//
// While focused it keeps the frame's keyboard keys from moving the selection; a pad's stick
// still moves it (and so ends the editing) and pad B cancels. On a touch-only device (touches
// seen, no keyboard key pressed in this run, no system keyboard) a tap or pad A on the field
// opens the game's on-screen keyboard.
//
// The text component's parent is its viewport: it gets a RectMask, and a single-line text
// wider than it scrolls so the caret stays in view. Multi-line fields break lines only where
// the text has line breaks.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/input/input_system.h"
#include "platform/render/color.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text_edit_buffer.h"
#include "platform/ui/ui_event.h"

namespace qs {

class InputFieldCaret;
class TextLabel;
struct LayoutRect;

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public ISubmitHandler,
                   public ICancelHandler {
 public:
  enum class LineType { SingleLine, MultiLineNewline };
  enum class InputType { Standard, Password };
  enum class KeyboardPolicy { Auto, Always, Never };  // the on-screen keyboard

  ObjRef<TextLabel> textComponent;
  ObjRef<Graphic> placeholder;  // shown while there is no text
  int characterLimit = 0;       // characters; 0: none
  CharacterValidation characterValidation = CharacterValidation::None;
  LineType lineType = LineType::SingleLine;
  InputType inputType = InputType::Standard;
  char32_t asteriskChar = U'•';
  bool readOnly = false;
  float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps it lit
  float caretWidth = 4;          // UI units
  Color caretColor{0.1f, 0.1f, 0.12f, 1};
  Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
  KeyboardPolicy onScreenKeyboard = KeyboardPolicy::Auto;
  // After the built-in validation, for each character going in at `position` (characters) of
  // `text`: the character to insert, or 0 to refuse it.
  std::function<char32_t(const std::string& text, int position, char32_t c)> onValidateInput;

  UiEvent<const std::string&> onValueChanged;  // every change of the text
  UiEvent<const std::string&> onEndEdit;       // the focus left (submitted, canceled or not)
  UiEvent<const std::string&> onSubmit;        // Return, or the on-screen keyboard's done key

  std::string text() const { return buffer_.utf8(); }
  void SetText(std::string_view utf8) { Replace(utf8, true); }
  void SetTextWithoutNotify(std::string_view utf8) { Replace(utf8, false); }

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  bool wasCanceled() const { return wasCanceled_; }

  // In characters of the text.
  int caretPosition() const { return buffer_.caret(); }
  int selectionAnchorPosition() const { return buffer_.anchor(); }
  int selectionFocusPosition() const { return buffer_.caret(); }
  void SetCaretPosition(int position) { MoveCaret(position, false); }
  void SetSelection(int anchor, int focus);
  void SelectAll();
  // The input method's text being composed, shown at the caret but not part of the text yet.
  const std::string& compositionString() const { return composition_; }
  // What the label shows: the text (or its mask) with the composition at the caret.
  const std::string& shownText() const { return shown_; }

  // Typing on the player's behalf (the on-screen keyboard): as the keyboard would.
  void TypeText(std::string_view utf8);
  void TypeKey(KeyCode key, KeyModifiers modifiers = {});
  // Submits and ends the editing, as Return does in a single-line field.
  void Submit();

  // Drawing support: where the caret, the selection and the composition lie in the text
  // component's local space (empty rectangles when there is none).
  bool caretVisible() const;
  LayoutRect CaretBox() const;
  std::vector<LayoutRect> SelectionBoxes() const;
  LayoutRect CompositionUnderline() const;

  void OnUpdateSelected(BaseEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnCancel(BaseEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum class EditResult { Continue, Finish };
  void SyncRules();
  // The caret graphic and the viewport's mask, made once there is a text component.
  void EnsureParts();
  void Replace(std::string_view utf8, bool notify);
  EditResult KeyPressed(KeyCode key, KeyModifiers modifiers);
  void Changed();
  void MoveCaret(int position, bool extend);
  void UpdateLabel();
  void KeepCaretInView();
  void ResetBlink();
  int CharIndexAt(const PointerEventData& e) const;
  size_t ShownByte(int shownChar) const;
  bool WantsOnScreenKeyboard(bool byTouchOrPad) const;
  void OpenOnScreenKeyboard();
  void CloseOnScreenKeyboard();
  InputSystem* Input() const;

  TextEditBuffer buffer_;
  bool focused_ = false;
  bool wasCanceled_ = false;
  bool selectedByPointer_ = false;
  std::string originalText_;
  std::string composition_;
  int compositionCursor_ = 0;
  std::string shown_;
  std::u32string shownChars_;
  int shownCaret_ = 0;  // caret in shown characters (inside the composition while composing)
  float blinkStart_ = 0;
  float scroll_ = 0;
  bool labelPlaced_ = false;
  float labelBaseX_ = 0;
  ObjRef<InputFieldCaret> caret_;
};

}  // namespace qs
