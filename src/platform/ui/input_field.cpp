/*
 * Edits text in a focused field and keeps the label, caret and on-screen keyboard in step with it.
 * Key, text and composition events arrive through OnUpdateSelected, and the on-screen keyboard's
 * through TypeText and TypeKey; both change buffer_, after which UpdateLabel rebuilds the shown
 * text from the buffer and the composition. Activation and deactivation bracket the editing: the
 * first saves the text for a cancel and begins text input, the second ends it and reports the
 * result. Positions are counted in characters, while the label works in byte offsets of shown_, so
 * ShownByte and CharIndexAt convert between them.
 */
#include "platform/ui/input_field.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/input_field_caret.h"
#include "platform/ui/on_screen_keyboard.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/utf8.h"

namespace qs {
namespace {

// Relies on the order of KeyCode: values from JoystickButton0 upwards count as pad keys.
bool IsPadKey(KeyCode k) { return static_cast<int>(k) >= static_cast<int>(KeyCode::JoystickButton0); }

}  // namespace

// Null when no runtime is current, so callers test the result before using it.
InputSystem* InputField::Input() const {
  return Runtime::HasCurrent() ? Runtime::Current().GetSystem<InputSystem>() : nullptr;
}

// The rules are public fields that can change at any time, so they are copied into the buffer
// before text is inserted or replaced. The callback wrapper exists because the buffer hands over
// UTF-32 and the field's callback takes UTF-8.
void InputField::SyncRules() {
  buffer_.characterLimit = characterLimit;
  buffer_.multiLine = lineType == LineType::MultiLineNewline;
  buffer_.validation = characterValidation;
  if (onValidateInput) {
    buffer_.onValidateInput = [this](const std::u32string& t, int pos, char32_t c) {
      return onValidateInput(utf8::Encode(t), pos, c);
    };
  } else {
    buffer_.onValidateInput = nullptr;
  }
}

void InputField::Replace(std::string_view utf8, bool notify) {
  SyncRules();
  const std::string before = buffer_.utf8();
  buffer_.SetText(utf8);
  UpdateLabel();
  // Compared after the buffer has applied its rules, so a new text that ends up equal to the old
  // one raises no event.
  if (notify && buffer_.utf8() != before) onValueChanged.Invoke(buffer_.utf8());
}

void InputField::Changed() {
  ResetBlink();
  UpdateLabel();
  onValueChanged.Invoke(buffer_.utf8());
}

void InputField::MoveCaret(int position, bool extend) {
  buffer_.SetCaret(position, extend);
  ResetBlink();
  UpdateLabel();
}

void InputField::SetSelection(int anchor, int focus) {
  buffer_.SetSelection(anchor, focus);
  ResetBlink();
  UpdateLabel();
}

void InputField::SelectAll() { SetSelection(0, buffer_.length()); }

void InputField::ResetBlink() { blinkStart_ = Time::unscaledTime(); }

// Lit for the first half of each period: at 0.85 blinks per second a period is about 1.18 s, of
// which 0.59 s are lit. ResetBlink restarts the period, so the caret shows right after a key or
// move. A selection hides the caret unless the input method is composing.
bool InputField::caretVisible() const {
  if (!focused_ || (buffer_.hasSelection() && composition_.empty())) return false;
  if (caretBlinkRate <= 0) return true;
  const float period = 1.0f / caretBlinkRate;
  return std::fmod(Time::unscaledTime() - blinkStart_, period) < period * 0.5f;
}

// ---------------------------------------------------------------------------------------------
// Focus

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  SyncRules();
  EnsureParts();
  // Set before the object is selected below, because selecting can lead to OnSelect, which calls
  // this method again; the second call then returns at the first test.
  focused_ = true;
  wasCanceled_ = false;
  originalText_ = buffer_.utf8();
  composition_.clear();
  compositionCursor_ = 0;
  if (InputSystem* input = Input()) input->BeginTextInput();
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedObject() != &sceneObject()) {
    // When the activation comes from OnSelect, the event system may still be in the middle of its
    // selection change, and no second one is started inside it.
    if (!es->alreadySelecting()) es->SetSelectedObject(&sceneObject());
  }
  ResetBlink();
  UpdateLabel();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first, so that a listener or callback that ends the editing again returns at once and
  // onEndEdit is not raised twice.
  focused_ = false;
  if (wasCanceled_) {
    const std::string before = buffer_.utf8();
    buffer_.SetText(originalText_);
    if (buffer_.utf8() != before) onValueChanged.Invoke(buffer_.utf8());
  }
  composition_.clear();
  compositionCursor_ = 0;
  // Collapses the selection to the caret.
  buffer_.SetCaret(buffer_.caret(), false);
  if (InputSystem* input = Input()) input->EndTextInput();
  CloseOnScreenKeyboard();
  UpdateLabel();
  // Raised last, when text, label and keyboard are already settled. wasCanceled_ stays set until
  // the next activation, so a listener can tell a cancel from a normal end.
  onEndEdit.Invoke(buffer_.utf8());
}

void InputField::Submit() {
  if (!focused_) return;
  // onSubmit comes before onEndEdit, and its listeners run while the field is still focused.
  onSubmit.Invoke(buffer_.utf8());
  DeactivateInputField();
}

bool InputField::WantsOnScreenKeyboard(bool byTouchOrPad) const {
  switch (onScreenKeyboard) {
    case KeyboardPolicy::Never: return false;
    case KeyboardPolicy::Always: return true;
    case KeyboardPolicy::Auto: break;
  }
  const InputSystem* input = Input();
  // Phones bring their own keyboard with SDL's text input.
  return byTouchOrPad && input && !input->keyboardSeen() && SDL_HasScreenKeyboardSupport() != SDL_TRUE;
}

void InputField::OpenOnScreenKeyboard() {
  if (!readOnly) OnScreenKeyboard::Open(*this);
}

void InputField::CloseOnScreenKeyboard() {
  OnScreenKeyboard* k = OnScreenKeyboard::current();
  // The on-screen keyboard may be serving another field, in which case it is left open.
  if (k && k->target() == this) k->Close();
}

// ---------------------------------------------------------------------------------------------
// Keys

void InputField::OnUpdateSelected(BaseEventData& e) {
  if (!focused_) return;
  InputSystem* input = Input();
  if (!input) return;
  bool handled = false;
  // A copy: what the keys do (ending the editing, moving the selection) may touch the input.
  const std::vector<KeyboardEvent> events = input->keyboardEvents();
  for (const KeyboardEvent& k : events) {
    // An earlier event of the same frame may have ended the editing; the rest are then dropped.
    if (!focused_) break;
    switch (k.kind) {
      case KeyboardEvent::Kind::Key:
        if (IsPadKey(k.key)) continue;  // pads act through navigation, submit and cancel
        handled = true;
        // A real keyboard is in use: the on-screen one gives way.
        if (onScreenKeyboard == KeyboardPolicy::Auto) CloseOnScreenKeyboard();
        // KeyPressed only reports that the editing should end; ending it is done here, since
        // Return submits while Escape and Tab just deactivate.
        if (KeyPressed(k.key, k.modifiers) == EditResult::Finish) {
          const bool tab = k.key == KeyCode::Tab;
          const bool backwards = k.modifiers.shift;
          if (k.key == KeyCode::Return || k.key == KeyCode::KeypadEnter) {
            Submit();
          } else {
            DeactivateInputField();
          }
          if (tab) {
            // Runs after the deactivation, so this field's onEndEdit is raised before the next one
            // is selected. Shift+Tab goes backwards.
            if (Selectable* next = Selectable::FindInTabOrder(&sceneObject(), !backwards)) next->Select();
          }
        }
        break;
      case KeyboardEvent::Kind::Text:
        handled = true;
        TypeText(k.text);
        break;
      case KeyboardEvent::Kind::Composition:
        handled = true;
        composition_ = k.text;
        // The cursor counts characters within the composition and is kept between 0 and its
        // length. An event with empty text ends the composing, after which keys reach the buffer
        // again.
        compositionCursor_ = std::clamp(k.cursor, 0, static_cast<int>(utf8::Length(composition_)));
        ResetBlink();
        UpdateLabel();
        break;
    }
  }
  // Held letters and arrows are the field's, not navigation's; a pad's stick is not.
  const bool keyboardOpen = OnScreenKeyboard::current() && OnScreenKeyboard::current()->target() == this;
  if (handled || input->anyKeyboardKey() || keyboardOpen) e.Use();
}

void InputField::TypeText(std::string_view utf8) {
  if (!focused_ || readOnly) return;
  SyncRules();
  if (buffer_.Insert(utf8)) Changed();
}

// Follows the same path as a typed key, except that Tab only ends the editing and does not select
// the next control.
void InputField::TypeKey(KeyCode key, KeyModifiers modifiers) {
  if (!focused_) return;
  if (KeyPressed(key, modifiers) == EditResult::Finish) {
    if (key == KeyCode::Return || key == KeyCode::KeypadEnter) {
      Submit();
    } else {
      DeactivateInputField();
    }
  }
}

// Returns Finish when the key should end the editing and leaves that to the caller. Keys that
// change the text go through Changed, which raises onValueChanged; keys that only move the caret
// or selection just refresh the label. Copying and moving still work in a read-only field.
InputField::EditResult InputField::KeyPressed(KeyCode key, KeyModifiers m) {
  // While the input method composes, the keys are its own.
  if (!composition_.empty()) return EditResult::Continue;
  SyncRules();
  const bool word = m.shortcut() || m.alt;
  // Copy and cut are refused for a password, which would otherwise reach the clipboard unmasked;
  // paste stays possible.
  const bool secret = inputType == InputType::Password;
  InputSystem* input = Input();
  switch (key) {
    case KeyCode::Backspace:
      if (!readOnly && buffer_.Backspace(word)) Changed();
      break;
    case KeyCode::Delete:
      if (!readOnly && buffer_.Delete(word)) Changed();
      break;
    case KeyCode::LeftArrow: buffer_.MoveLeft(m.shift, word); break;
    case KeyCode::RightArrow: buffer_.MoveRight(m.shift, word); break;
    case KeyCode::Home: buffer_.Home(m.shift); break;
    case KeyCode::End: buffer_.End(m.shift); break;
    case KeyCode::UpArrow: buffer_.MoveUp(m.shift); break;
    case KeyCode::DownArrow: buffer_.MoveDown(m.shift); break;
    case KeyCode::A:
      if (m.shortcut()) buffer_.SelectAll();
      break;
    case KeyCode::C:
      if (m.shortcut() && !secret && input && buffer_.hasSelection()) input->SetClipboardText(buffer_.selectedText());
      break;
    case KeyCode::X:
      if (m.shortcut() && !secret && !readOnly && input && buffer_.hasSelection()) {
        input->SetClipboardText(buffer_.selectedText());
        if (buffer_.DeleteSelection()) Changed();
      }
      break;
    case KeyCode::V:
      if (m.shortcut() && !readOnly && input && buffer_.Insert(input->clipboardText())) Changed();
      break;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
      if (lineType == LineType::SingleLine) return EditResult::Finish;
      if (!readOnly && buffer_.Insert("\n")) Changed();
      break;
    // The flag must be set before the caller deactivates the field, as it is what makes
    // DeactivateInputField restore the original text.
    case KeyCode::Escape: wasCanceled_ = true; return EditResult::Finish;
    case KeyCode::Tab: return EditResult::Finish;
    default: break;
  }
  ResetBlink();  // the caret shows at once wherever a key put it
  UpdateLabel();
  return EditResult::Continue;
}

// ---------------------------------------------------------------------------------------------
// Pointer, submit, cancel, selection

int InputField::CharIndexAt(const PointerEventData& e) const {
  TextLabel* label = textComponent.get();
  auto* rect = label ? dynamic_cast<UiRect*>(&label->transform()) : nullptr;
  if (!rect) return buffer_.caret();
  // The caster that took the press is preferred, so a drag that leaves the field is still measured
  // with the camera it began with.
  GraphicRaycaster* caster = e.pointerPressRaycast.module.get();
  if (!caster) caster = e.pointerCurrentRaycast.module.get();
  glm::vec2 local;
  if (!rect->ScreenPointToLocal(e.position, caster ? caster->eventCamera() : nullptr, local)) return buffer_.caret();
  const size_t byte = label->OffsetAt(shown_, local);
  // A mask character can take several bytes: with '•' (three in UTF-8) byte offset 6 is character
  // 2.
  return static_cast<int>(utf8::Length(std::string_view(shown_).substr(0, byte)));
}

void InputField::OnPointerDown(PointerEventData& e) {
  // Read before anything below can focus the field. The first press on an unfocused field
  // therefore only places the caret: Shift doesn't extend and a double click selects no word until
  // the field had the focus beforehand.
  const bool wasFocused = focused_;
  // An OnSelect raised during the base call sees this flag and skips selecting the whole text.
  selectedByPointer_ = true;
  Selectable::OnPointerDown(e);
  selectedByPointer_ = false;
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  ActivateInputField();
  if (!focused_ || !composition_.empty()) return;
  const int at = CharIndexAt(e);
  if (e.clickCount == 2 && wasFocused) {
    buffer_.SelectWordAt(at);
    ResetBlink();
    UpdateLabel();
  } else {
    MoveCaret(at, wasFocused && Input() && Input()->modifiers().shift);
  }
  if (!wasFocused && e.isTouch() && WantsOnScreenKeyboard(true)) OpenOnScreenKeyboard();
}

void InputField::OnBeginDrag(PointerEventData& e) { OnDrag(e); }

void InputField::OnDrag(PointerEventData& e) {
  if (!focused_ || e.button != PointerButton::Left || !composition_.empty()) return;
  // Keeps the anchor where the press put it and moves only the other end.
  MoveCaret(CharIndexAt(e), true);
}

void InputField::OnEndDrag(PointerEventData&) {}

void InputField::OnSubmit(BaseEventData&) {
  // Keyboard submit keys are typed into a focused field; what arrives here is a pad's A, or a
  // submit while the field is not being edited.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (!focused_) {
    ActivateInputField();
    SelectAll();
    if (WantsOnScreenKeyboard(true)) OpenOnScreenKeyboard();
    return;
  }
  // A submit on a field already being edited brings the keyboard back if one is wanted, and
  // submits the text otherwise.
  if (WantsOnScreenKeyboard(true)) {
    OpenOnScreenKeyboard();
  } else {
    Submit();
  }
}

void InputField::OnCancel(BaseEventData&) {
  if (!focused_) return;
  wasCanceled_ = true;
  DeactivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  if (selectedByPointer_) return;  // the press places the caret itself
  ActivateInputField();
  SelectAll();
}

void InputField::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

// ---------------------------------------------------------------------------------------------
// Showing

size_t InputField::ShownByte(int shownChar) const {
  shownChar = std::clamp(shownChar, 0, static_cast<int>(shownChars_.size()));
  return utf8::Encode(std::u32string_view(shownChars_).substr(0, static_cast<size_t>(shownChar))).size();
}

// Rebuilds all the shown state, so it must run after each change to the buffer or composition.
// Example: text "abcd" with the caret at 2, composing "xy" with its cursor at 1, shows "abxycd"
// with the shown caret at 3.
void InputField::UpdateLabel() {
  const std::u32string& text = buffer_.text();
  // One mask character for each character of the text, so caret and selection positions stay valid
  // in the masked string.
  std::u32string shown = inputType == InputType::Password ? std::u32string(text.size(), asteriskChar) : text;
  const std::u32string composing = utf8::Decode(composition_);
  const auto caret = static_cast<size_t>(buffer_.caret());
  shown.insert(caret, composing);
  shownChars_ = shown;
  shownCaret_ = static_cast<int>(caret) + (composing.empty() ? 0 : compositionCursor_);
  shown_ = utf8::Encode(shown);
  if (TextLabel* label = textComponent.get(); label && label->text != shown_) label->text = shown_;
  if (Graphic* p = placeholder.get()) p->SetEnabled(shown.empty());
  // May move the label, so it comes before the caret's corners are transformed below.
  KeepCaretInView();
  if (focused_) {
    InputSystem* input = Input();
    TextLabel* label = textComponent.get();
    if (input && label) {
      const LayoutRect box = CaretBox();
      const glm::vec3 a = label->transform().TransformPoint({box.xMin(), box.yMin(), 0});
      const glm::vec3 b = label->transform().TransformPoint({box.xMax(), box.yMax(), 0});
      // min and max put the corners in order even if the transform mirrors or turns the label.
      input->SetTextInputRect(glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b)));
    }
  }
}

void InputField::KeepCaretInView() {
  TextLabel* label = textComponent.get();
  auto* rect = label ? dynamic_cast<UiRect*>(&label->transform()) : nullptr;
  if (!rect || lineType != LineType::SingleLine) return;
  // The unscrolled position is recorded once and scrolling is always measured from it; an x set on
  // the label from elsewhere later is overwritten.
  if (!labelPlaced_) {
    labelPlaced_ = true;
    labelBaseX_ = rect->anchoredPosition().x;
  }
  const LayoutRect r = rect->rect();
  const float caretX = label->CaretBox(shown_, ShownByte(shownCaret_)).x;
  const float start = label->CaretBox(shown_, 0).x;
  const float end = label->CaretBox(shown_, shown_.size()).x;
  // Example: the rectangle spans 0..200, the caret is 4 wide and stands at the text's end, 300.
  // 304 is past 200, so scroll_ becomes 104 and the label moves left by that much.
  if (caretX - scroll_ < r.xMin()) scroll_ = caretX - r.xMin();
  if (caretX + caretWidth - scroll_ > r.xMax()) scroll_ = caretX + caretWidth - r.xMax();
  // Limits the scroll to what the text needs: if it shrinks to an end at 150, the upper limit
  // falls to 0 and the label returns to its base position.
  scroll_ = std::clamp(scroll_, std::min(0.0f, start - r.xMin()), std::max(0.0f, end + caretWidth - r.xMax()));
  const glm::vec2 at = rect->anchoredPosition();
  if (at.x != labelBaseX_ - scroll_) rect->SetAnchoredPosition({labelBaseX_ - scroll_, at.y});
}

LayoutRect InputField::CaretBox() const {
  TextLabel* label = textComponent.get();
  if (!label) return {};
  LayoutRect box = label->CaretBox(shown_, ShownByte(shownCaret_));
  // Centres the caret on the boundary between two characters.
  box.x -= caretWidth * 0.5f;
  box.width = caretWidth;
  return box;
}

std::vector<LayoutRect> InputField::SelectionBoxes() const {
  std::vector<LayoutRect> boxes;
  TextLabel* label = textComponent.get();
  if (!label || !focused_ || !buffer_.hasSelection() || !composition_.empty()) return boxes;
  // Line by line: each run of the selection between line breaks.
  int from = buffer_.selectionStart();
  const int to = buffer_.selectionEnd();
  // Example: in "ab\ncd" with 1 to 4 selected, the first box covers "b" and the second "c"; the
  // line break itself is stepped over.
  while (from < to) {
    int lineEnd = from;
    while (lineEnd < to && shownChars_[static_cast<size_t>(lineEnd)] != '\n') ++lineEnd;
    const LayoutRect a = label->CaretBox(shown_, ShownByte(from));
    const LayoutRect b = label->CaretBox(shown_, ShownByte(lineEnd));
    boxes.push_back({a.x, a.y, std::max(b.x - a.x, 0.0f), a.height});
    from = lineEnd + 1;
  }
  return boxes;
}

LayoutRect InputField::CompositionUnderline() const {
  TextLabel* label = textComponent.get();
  if (!label || composition_.empty()) return {};
  // While composing, the text's caret marks where the composition begins in the shown text.
  const int start = buffer_.caret();
  const int end = start + static_cast<int>(utf8::Length(composition_));
  const LayoutRect a = label->CaretBox(shown_, ShownByte(start));
  const LayoutRect b = label->CaretBox(shown_, ShownByte(end));
  const float thickness = std::max(caretWidth * 0.5f, 1.0f);
  return {a.x, a.y + a.height * 0.08f, std::max(b.x - a.x, 0.0f), thickness};
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void InputField::EnsureParts() {
  TextLabel* label = textComponent.get();
  if (caret_ || !label) return;
  label->wordWrap = false;
  Transform* area = label->transform().parent();
  if (!area) return;
  if (!area->sceneObject().GetComponent<RectMask>()) area->sceneObject().AddComponent<RectMask>();
  SceneObject& caretObject = area->sceneObject().scene()->CreateObject<UiRect>("Caret", area);
  static_cast<UiRect&>(caretObject.transform()).StretchToParent();
  auto& caret = caretObject.AddComponent<InputFieldCaret>();
  caret.field = this;
  // Keeps the caret graphic, which is stretched over the viewport, from taking presses meant for
  // the field.
  caret.raycastTarget = false;
  caret_ = &caret;
  label->transform().SetAsLastSibling();  // the text over its highlight
}

void InputField::Start() {
  SyncRules();
  EnsureParts();
  UpdateLabel();
}

void InputField::OnDisable() {
  // Ends text input and closes the on-screen keyboard, which would otherwise keep serving a
  // disabled field.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  Selectable::Update();
  // Checked each frame, so the editing also ends when the field stops being interactable while
  // focused.
  if (focused_ && !IsInteractable()) DeactivateInputField();
}

}  // namespace qs
