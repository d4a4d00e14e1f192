/*
 * Builds a five-row keyboard out of UI objects and turns clicks and pad input into text and keys
 * for one target field. Open finds or builds the keyboard and sets the target; a KeyButton then
 * sends its slot index to Press, which acts on the id the slot has at that moment. Relabel derives
 * the ids, labels and resting colours from the shift and layer flags, so it has to run after
 * either flag changes. Update closes the keyboard once the field is gone or has lost focus, and
 * otherwise serves the stick and the pad's buttons.
 */
#include "platform/ui/on_screen_keyboard.h"

#include <array>

#include <glm/geometric.hpp>

#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/input_field.h"
#include "platform/ui/keep_selection.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/utf8.h"

namespace qs {
namespace {

constexpr int kOrder = 31000;  // over drop-down lists too
// The spans of the keys in a row add up to this; the bottom row has 2 + 1 + 4 + 1 + 2.
constexpr int kColumns = 10;
constexpr float kGap = 10;
constexpr float kRowHeight = 110;
// Seconds a held stick waits after its first move; kRepeatEvery is the wait after each later one.
constexpr float kRepeatDelay = 0.4f;
constexpr float kRepeatEvery = 0.12f;

const Color kPanel{0.15f, 0.17f, 0.20f, 0.97f};
const Color kKey{0.33f, 0.36f, 0.41f, 1};
const Color kSpecial{0.24f, 0.27f, 0.31f, 1};
const Color kLit{0.45f, 0.55f, 0.68f, 1};
const Color kDown{0.55f, 0.68f, 0.84f, 1};

// The two layers of the three middle rows.
constexpr std::array<std::u32string_view, 3> kLetters{U"qwertyuiop", U"asdfghjklñ", U"zxcvbnmç"};
// Both layers need 10, 10 and 8 characters, as Relabel indexes them by column; the last row is
// shorter because shift and backspace take its ends.
constexpr std::array<std::u32string_view, 3> kAccents{U"àâäáæèéêëí", U"îïìóôöœòúù", U"ûüÿ«»¿¡."};

// Capitals mostly lie 32 below their small letters, in ASCII and in Latin-1 (é 0xE9 gives É 0xC9).
// The division sign 0xF7 sits among the letters and is left out; ÿ and œ have their capitals
// elsewhere and are mapped one by one. Other characters come back unchanged.
char32_t Upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c == 0x153) return 0x152;
  return c;
}

// Decides only the resting colour; Press tells the keys apart by their ids itself.
bool IsSpecial(const std::string& id) {
  return id == "shift" || id == "backspace" || id == "accents" || id == "letters" || id == "done" || id == "space";
}

std::string Label(const std::string& id) {
  if (id == "shift") return "⇧";
  if (id == "backspace") return "⌫";
  if (id == "space") return "";
  if (id == "accents") return "àé";
  if (id == "letters") return "abc";
  if (id == "done") return "✓";
  return id;
}

// A key: its look follows hover and press; a click tells the keyboard.
class KeyButton : public Component,
                  public IPointerEnterHandler,
                  public IPointerExitHandler,
                  public IPointerDownHandler,
                  public IPointerUpHandler,
                  public IPointerClickHandler {
 public:
  ObjRef<OnScreenKeyboard> keyboard;
  // Place in the keyboard's keys_, fixed by Build, so the slots must not be reordered afterwards.
  int index = 0;
  // Relabel sets this, also to show that shift is on; lit belongs to the pad's highlight alone.
  Color rest = kKey;
  bool lit = false;
  void Show() {
    // A press outranks hover and highlight, and these outrank the resting colour.
    if (auto* image = GetComponent<UiImage>()) image->color = down_ ? kDown : (over_ || lit ? kLit : rest);
  }
  void OnPointerEnter(PointerEventData&) override {
    over_ = true;
    Show();
  }
  void OnPointerExit(PointerEventData&) override {
    over_ = false;
    Show();
  }
  void OnPointerDown(PointerEventData&) override {
    down_ = true;
    Show();
  }
  void OnPointerUp(PointerEventData&) override {
    down_ = false;
    Show();
  }
  void OnPointerClick(PointerEventData&) override {
    if (OnScreenKeyboard* k = keyboard.get()) k->Press(index);
  }

 private:
  bool over_ = false;
  bool down_ = false;
};

}  // namespace

OnScreenKeyboard* OnScreenKeyboard::current() {
  if (!Runtime::HasCurrent()) return nullptr;
  for (OnScreenKeyboard* k : FindObjectsOfType<OnScreenKeyboard>()) {
    // A keyboard whose removal is already requested doesn't count, so Open builds a new one rather
    // than reuse one that is about to go.
    if (!k->sceneObject().destroyRequested()) return k;
  }
  return nullptr;
}

OnScreenKeyboard* OnScreenKeyboard::Open(InputField& target) {
  OnScreenKeyboard* k = current();
  if (!k) {
    Scene& scene = Runtime::Current().scene();
    BuildScope scope(scene);
    SceneObject& root = scene.CreateObject<UiRect>("OnScreenKeyboard");
    root.AddComponent<Canvas>().sortingOrder = kOrder;
    root.AddComponent<GraphicRaycaster>();
    root.AddComponent<KeepSelection>();
    k = &root.AddComponent<OnScreenKeyboard>();
    k->Build();
  }
  // A keyboard that was already open only changes its target: shift, layer and highlight stay as
  // they were.
  k->target_ = &target;
  return k;
}

void OnScreenKeyboard::Close() {
  // With the target gone, a Press that still arrives before the object is removed does nothing.
  target_.reset();
  Destroy(&sceneObject());
}

void OnScreenKeyboard::Build() {
  Scene& scene = *sceneObject().scene();
  SceneObject& panelObject = scene.CreateObject<UiRect>("Panel", &transform());
  auto& panel = static_cast<UiRect&>(panelObject.transform());
  panel.SetAnchors({0, 0}, {1, 0});
  panel.SetPivot({0.5f, 0});
  // Five rows with a gap below, between and above them: 5 * 110 + 6 * 10 = 610 units.
  panel.SetSizeDelta({0, 5 * kRowHeight + 6 * kGap});
  panel.SetAnchoredPosition({0, 0});
  panelObject.AddComponent<UiImage>().color = kPanel;

  auto add = [&](int row, int column, int span) {
    KeySlot slot;
    slot.row = row;
    slot.column = column;
    slot.span = span;
    keys_.push_back(slot);
  };
  // All slots go in before the key objects are made: the loop below holds references into keys_,
  // which a later push_back could invalidate.
  for (int c = 0; c < kColumns; ++c) add(0, c, 1);
  for (int r = 1; r <= 2; ++r) {
    for (int c = 0; c < kColumns; ++c) add(r, c, 1);
  }
  for (int c = 0; c < kColumns; ++c) add(3, c, 1);  // shift, eight keys, backspace
  add(4, 0, 2);                                     // layer
  add(4, 2, 1);                                     // apostrophe
  add(4, 3, 4);                                     // space
  add(4, 7, 1);                                     // hyphen
  add(4, 8, 2);                                     // done

  // Columns share the panel's width; the layout is in fractions of it, so it fits any screen.
  for (size_t i = 0; i < keys_.size(); ++i) {
    KeySlot& slot = keys_[i];
    SceneObject& key = scene.CreateObject<UiRect>("Key", &panel);
    auto& rect = static_cast<UiRect&>(key.transform());
    const float x0 = static_cast<float>(slot.column) / kColumns;
    const float x1 = static_cast<float>(slot.column + slot.span) / kColumns;
    rect.SetAnchors({x0, 0}, {x1, 0});
    rect.SetPivot({0.5f, 0});
    // The anchors give the key its share of the width; the negative delta takes the gap off that.
    rect.SetSizeDelta({-kGap, kRowHeight});
    // Row 4 is the lowest, at 10; row 0 stands at 10 + 4 * 120 = 490 and ends at 600, one gap
    // below the panel's top.
    rect.SetAnchoredPosition({0, kGap + static_cast<float>(4 - slot.row) * (kRowHeight + kGap)});
    key.AddComponent<UiImage>();
    auto& button = key.AddComponent<KeyButton>();
    button.keyboard = this;
    button.index = static_cast<int>(i);
    SceneObject& labelObject = scene.CreateObject<UiRect>("Label", &rect);
    static_cast<UiRect&>(labelObject.transform()).StretchToParent();
    auto& label = labelObject.AddComponent<TextLabel>();
    label.fontSize = 46;
    label.alignment = TextAnchor::MiddleCenter;
    label.wordWrap = false;
    // The pointer goes through the label to the key's image behind it.
    label.raycastTarget = false;
    label.color = Color::white;
    slot.object = &key;
  }
  Relabel();
}

// Rewrites every slot from shifted_ and accents_. Press and Key read the ids left here, so what a
// key shows and what it does change together.
void OnScreenKeyboard::Relabel() {
  const auto& rows = accents_ ? kAccents : kLetters;
  for (KeySlot& slot : keys_) {
    std::u32string_view row = slot.row >= 1 && slot.row <= 3 ? rows[static_cast<size_t>(slot.row - 1)] : U"";
    std::string id;
    if (slot.row == 0) {
      // Columns 0 to 8 give 1 to 9, and column 9 gives (9 + 1) % 10 = 0.
      id = std::string(1, static_cast<char>('0' + (slot.column + 1) % 10));
    } else if (slot.row == 3 && slot.column == 0) {
      id = "shift";
    } else if (slot.row == 3 && slot.column == kColumns - 1) {
      id = "backspace";
    } else if (slot.row == 4) {
      static constexpr std::array<const char*, 10> kBottom{"accents", "accents", "'", "space", "space",
                                                           "space",   "space",   "-", "done",  "done"};
      // Looked up by the slot's first column, so a wide key reads only the first of its entries.
      id = kBottom[static_cast<size_t>(slot.column)];
      if (id == "accents" && accents_) id = "letters";
    } else {
      // Shift fills column 0 of row 3, so column 1 there reads character 0, the z.
      const size_t at = static_cast<size_t>(slot.row == 3 ? slot.column - 1 : slot.column);
      char32_t c = row[at];
      if (shifted_) c = Upper(c);
      utf8::Append(id, c);
    }
    slot.id = id;
    SceneObject* key = slot.object.get();
    if (!key) continue;
    auto* button = key->GetComponent<KeyButton>();
    button->rest = id == "shift" && shifted_ ? kLit : (IsSpecial(id) ? kSpecial : kKey);
    button->Show();
    if (auto* label = key->GetComponentInChildren<TextLabel>()) label->text = Label(id);
  }
  ShowHighlight();
}

// Compares with the ids as they are now: while shift is on, the a key is found as "A" and not as
// "a".
SceneObject* OnScreenKeyboard::Key(std::string_view id) const {
  for (const KeySlot& slot : keys_) {
    if (slot.id == id) return slot.object.get();
  }
  return nullptr;
}

SceneObject* OnScreenKeyboard::highlighted() const {
  return highlight_ >= 0 ? keys_[static_cast<size_t>(highlight_)].object.get() : nullptr;
}

void OnScreenKeyboard::Press(int keyIndex) {
  InputField* field = target_.get();
  // Without a target no key does anything, not even shift.
  if (keyIndex < 0 || keyIndex >= static_cast<int>(keys_.size()) || !field) return;
  const std::string id = keys_[static_cast<size_t>(keyIndex)].id;
  if (id == "shift") {
    shifted_ = !shifted_;
    Relabel();
  } else if (id == "accents" || id == "letters") {
    accents_ = !accents_;
    Relabel();
  } else if (id == "backspace") {
    field->TypeKey(KeyCode::Backspace);
  } else if (id == "done") {
    field->Submit();
  } else {
    // Any text uses up shift, digits, signs and the space included; backspace and a change of
    // layer leave it on.
    field->TypeText(id == "space" ? " " : id);
    if (shifted_) {  // shift holds for one letter
      shifted_ = false;
      Relabel();
    }
  }
}

int OnScreenKeyboard::SlotAt(int row, int column) const {
  for (size_t i = 0; i < keys_.size(); ++i) {
    const KeySlot& k = keys_[i];
    // A wide key answers for each column it covers: in row 4, columns 3 to 6 all give the space
    // key.
    if (k.row == row && column >= k.column && column < k.column + k.span) return static_cast<int>(i);
  }
  return -1;
}

void OnScreenKeyboard::ShowHighlight() {
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (SceneObject* key = keys_[i].object.get()) {
      auto* button = key->GetComponent<KeyButton>();
      // A highlight_ of -1 equals no index, so no key is lit before the pad is used.
      button->lit = static_cast<int>(i) == highlight_;
      button->Show();
    }
  }
}

void OnScreenKeyboard::MoveHighlight(int dRow, int dColumn) {
  // The first move only brings up the highlight, on the first key of the top letter row, whichever
  // way the stick points.
  if (highlight_ < 0) {
    highlight_ = SlotAt(1, 0);
  } else {
    const KeySlot& k = keys_[static_cast<size_t>(highlight_)];
    // Rows stop at the top and bottom, while columns wrap round.
    const int row = std::clamp(k.row + dRow, 0, 4);
    int column = k.column;
    // A step right clears the whole span: from the space key, 3 + 4 = 7 is the hyphen. From done,
    // 8 + 2 = 10 wraps to 0; a step left from column 0 gives -1 + 10 = 9.
    if (dColumn > 0) column = k.column + k.span;
    if (dColumn < 0) column = k.column - 1;
    column = (column + kColumns) % kColumns;
    if (int to = SlotAt(row, column); to >= 0) highlight_ = to;
  }
  ShowHighlight();
}

void OnScreenKeyboard::Update() {
  InputField* field = target_.get();
  if (!field || !field->isFocused()) {
    Close();
    return;
  }
  InputSystem* input = Runtime::Current().GetSystem<InputSystem>();
  if (!input) return;
  const glm::vec2 stick(input->axis(InputAxis::Horizontal), input->axis(InputAxis::Vertical));
  const float now = Time::unscaledTime();
  // Compares squared lengths, so the stick counts once it is pushed 0.6 or further.
  if (glm::dot(stick, stick) >= 0.36f) {
    if (!moveHeld_ || now >= nextMoveAt_) {
      // Reads moveHeld_ before it is set: a fresh push moves at once and then waits 0.4 s, a held
      // one moves again every 0.12 s.
      nextMoveAt_ = now + (moveHeld_ ? kRepeatEvery : kRepeatDelay);
      moveHeld_ = true;
      // The larger axis decides, and a tie goes to the vertical one. Stick up is positive but rows
      // count downwards, hence the -1.
      if (std::abs(stick.x) > std::abs(stick.y)) {
        MoveHighlight(0, stick.x > 0 ? 1 : -1);
      } else {
        MoveHighlight(stick.y > 0 ? -1 : 1, 0);
      }
    }
  } else {
    moveHeld_ = false;
  }
  if (input->keyDown(JoystickButton(0)) && highlight_ >= 0) Press(highlight_);
  if (input->keyDown(JoystickButton(1))) field->TypeKey(KeyCode::Backspace);
  if (input->keyDown(JoystickButton(6))) field->Submit();
}

}  // namespace qs
