// Text fields: typing a non-ASCII string under a character limit counted in characters, the
// caret and selection keys, the clipboard, validation, submit and cancel, focus by pointer,
// Tab and pad, the input method's composition, a long text scrolling, password masking, and
// the on-screen keyboard of touch-only devices.
#include <gtest/gtest.h>

#include "platform/content/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/on_screen_keyboard.h"
#include "platform/ui/text_label.h"
#include "platform/ui/text_layout.h"
#include "support/ui_fixture.h"

namespace qs::test {
namespace {

// Edits text fields through injected keys, text, pointer and pad input, and checks both the stored
// text and what the label shows. MakeField connects each field's three events to the lists
// changes, ends and submits as name:text, so a test can tell an edit from the end of editing and
// from a submit. A field must be focused, by click, tap, Tab, pad or Select, before typed text
// reaches it. Caret and selection positions count characters, whereas the label works in bytes,
// and ScreenAtChar converts between them. The derived fixture further down taps the keys of the
// on-screen keyboard instead.
class UiInputFieldTest : public UiTest {
 public:
  // The scene goes first: its controls still call back into the lists below as they close.
  ~UiInputFieldTest() override { rt.ResetScene(); }
  InputField& MakeField(const std::string& name, glm::vec2 centre, glm::vec2 size = {800, 120}) {
    InputField& field = TextField(name, centre, size);
    // The hint goes beside the text under the same parent and is stretched over it, so it appears
    // where the typed text will.
    Transform* area = field.textComponent->transform().parent();
    SceneObject& hint = Rect(name + "Hint", {0, 0}, {0, 0}, area);
    RectOf(hint).StretchToParent();
    auto& hintLabel = hint.AddComponent<TextLabel>();
    hintLabel.text = "Nom";
    // Without this the hint would be a pointer target of its own, lying over the field it belongs
    // to.
    hintLabel.raycastTarget = false;
    field.placeholder = &hintLabel;
    // The name is captured by value because the listener outlives this call; the lists are reached
    // through the fixture.
    field.onValueChanged.AddListener([this, name](const std::string& t) { changes.push_back(name + ":" + t); });
    field.onEndEdit.AddListener([this, name](const std::string& t) { ends.push_back(name + ":" + t); });
    field.onSubmit.AddListener([this, name](const std::string& t) { submits.push_back(name + ":" + t); });
    Frames();
    return field;
  }
  // Sends characters without any key press, as text input and keys reach a field separately.
  // Shortcuts and caret keys need Press or Chord.
  void Type(std::string_view text) {
    input.InjectText(text);
    Frames();
  }
  // A key with modifiers held (Shift, Ctrl), pressed and let go.
  void Chord(std::initializer_list<KeyCode> held, KeyCode key) {
    for (KeyCode k : held) input.InjectKeyDown(k);
    input.InjectKeyDown(key);
    // A frame has to pass before the release, so that the field meets the key while the modifiers
    // are still down.
    Frames();
    input.InjectKeyUp(key);
    for (KeyCode k : held) input.InjectKeyUp(k);
    Frames();
  }
  // A screen point on the field's text at a character boundary.
  glm::vec2 ScreenAtChar(InputField& f, int index) {
    TextLabel& label = *f.textComponent;
    // Turns the character index into a byte offset by stepping over UTF-8 continuation bytes,
    // whose top two bits are 10. In "Peña", index 3 gives byte 4, since ñ takes two bytes. An
    // index past the end stops at the end.
    const size_t byte = std::string_view(f.shownText()).substr(0).size() == 0 ? 0 : [&] {
      size_t b = 0;
      for (int i = 0; i < index && b < f.shownText().size(); ++i) {
        ++b;
        while (b < f.shownText().size() && (static_cast<unsigned char>(f.shownText()[b]) & 0xC0) == 0x80) ++b;
      }
      return b;
    }();
    // Uses the shown text, not the stored one, because the two differ for passwords and during
    // composition. The point returned is on the caret's left edge at half its height.
    const LayoutRect box = label.CaretBox(f.shownText(), byte);
    return glm::vec2(label.transform().TransformPoint({box.x, box.y + box.height * 0.5f, 0}));
  }
  std::vector<std::string> changes, ends, submits;
};

using Texts = std::vector<std::string>;

TEST_F(UiInputFieldTest, ANonAsciiNameIsCutAtTheLimitInCharactersNotBytes) {
  InputField& f = MakeField("Nick", {0, 0});
  f.characterLimit = 8;
  Click(f.sceneObject());
  ASSERT_TRUE(f.isFocused());
  // Focus alone does not hide the hint; it goes once there is text.
  EXPECT_TRUE(f.placeholder->enabled());
  Type("Ñandú «Çà»");
  EXPECT_EQ(f.text(), "Ñandú «Ç");  // 8 characters, 12 bytes
  EXPECT_EQ(f.caretPosition(), 8);
  EXPECT_EQ(f.textComponent->text, "Ñandú «Ç");
  EXPECT_FALSE(f.placeholder->enabled());
  // The ten typed characters arrive as one edit, so listeners are told once, with the text already
  // cut.
  EXPECT_EQ(changes, (Texts{"Nick:Ñandú «Ç"}));
  Type("x");  // full: nothing changes, nobody is told
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(TextLayout::CountMissingGlyphs(f.textComponent->text, {48, false}), 0);
}

TEST_F(UiInputFieldTest, CaretAndSelectionKeysMoveByCharacterAndWord) {
  InputField& f = MakeField("Nick", {0, 0});
  Click(f.sceneObject());
  Type("José María");
  Press(KeyCode::LeftArrow);
  Press(KeyCode::LeftArrow);
  // Ten characters less two steps leaves the caret at 8. Two more steps with Shift keep the anchor
  // there and move the focus to 6, which selects "ar".
  EXPECT_EQ(f.caretPosition(), 8);
  Chord({KeyCode::LeftShift}, KeyCode::LeftArrow);
  Chord({KeyCode::LeftShift}, KeyCode::LeftArrow);
  EXPECT_EQ(f.selectionAnchorPosition(), 8);
  EXPECT_EQ(f.selectionFocusPosition(), 6);
  Type("ÍA");  // replaces "ar"
  EXPECT_EQ(f.text(), "José MÍAía");
  Chord({KeyCode::LeftControl}, KeyCode::LeftArrow);  // to the start of the word
  // The caret stands at 8 after the insertion, and the word "MÍAía" begins at 5, just behind the
  // space. Backspace therefore removes that space.
  EXPECT_EQ(f.caretPosition(), 5);
  Press(KeyCode::Backspace);
  EXPECT_EQ(f.text(), "JoséMÍAía");
  Press(KeyCode::Home);
  Press(KeyCode::Delete);
  EXPECT_EQ(f.text(), "oséMÍAía");
  Chord({KeyCode::LeftShift}, KeyCode::End);
  EXPECT_EQ(f.selectionFocusPosition(), 8);
  Chord({KeyCode::LeftControl}, KeyCode::Backspace);  // a selection goes first
  EXPECT_EQ(f.text(), "");
  Type("Ça va");
  Chord({KeyCode::LeftControl}, KeyCode::Backspace);
  // Without a selection, Ctrl+Backspace deletes back to the start of the word and keeps the space
  // before it.
  EXPECT_EQ(f.text(), "Ça ");
}

TEST_F(UiInputFieldTest, CutCopyAndPasteGoThroughTheClipboardAndTheRules) {
  InputField& a = MakeField("A", {0, 300});
  InputField& b = MakeField("B", {0, -300});
  b.characterLimit = 6;
  Click(a.sceneObject());
  Type("Peña «Réunion»");
  Chord({KeyCode::LeftControl}, KeyCode::A);
  Chord({KeyCode::LeftControl}, KeyCode::C);
  EXPECT_EQ(input.clipboardText(), "Peña «Réunion»");
  // Select-all leaves the anchor at 0 and the focus at 14, so one step back gives 0 to 13. The cut
  // takes everything except the closing quotation mark.
  Chord({KeyCode::LeftShift}, KeyCode::LeftArrow);  // the selection shrinks from its end
  Chord({KeyCode::LeftControl}, KeyCode::X);
  EXPECT_EQ(a.text(), "»");
  EXPECT_EQ(input.clipboardText(), "Peña «Réunion");
  Click(b.sceneObject());
  EXPECT_FALSE(a.isFocused());
  // Mixes a line break and a byte that is not valid UTF-8 into the pasted text. The characters
  // left over, Ñuñoça, are exactly the six that the limit allows.
  input.SetClipboardText(
      "Ñu\nño\xff"
      "ça");
  Chord({KeyCode::LeftControl}, KeyCode::V);
  // The line break and the stray byte are dropped; the limit cuts the rest.
  EXPECT_EQ(b.text(), "Ñuñoça");
  // Only A has ended: the click on B took its focus away, while B is still being edited.
  EXPECT_EQ(ends, (Texts{"A:»"}));
}

TEST_F(UiInputFieldTest, ReturnSubmitsEscapePutsTheTextBackAndAClickElsewhereEnds) {
  InputField& f = MakeField("Dock", {0, 0});
  f.SetText("Quai");
  // The click leaves the caret behind "Quai", so the typed text is appended.
  Click(f.sceneObject());
  Type(" nord");
  Press(KeyCode::Return);
  EXPECT_FALSE(f.isFocused());
  EXPECT_EQ(submits, (Texts{"Dock:Quai nord"}));
  EXPECT_EQ(ends, (Texts{"Dock:Quai nord"}));
  Click(f.sceneObject());
  Type("!!!");
  Press(KeyCode::Escape);
  EXPECT_FALSE(f.wasCanceled() && f.isFocused());
  // Escape goes back to the text from when this round of editing began, which is the submitted
  // "Quai nord" and not the first "Quai". Listeners to the end of editing receive the restored
  // text.
  EXPECT_EQ(f.text(), "Quai nord");
  EXPECT_EQ(ends.back(), "Dock:Quai nord");
  Click(f.sceneObject());
  Type("s");
  Click({20, 20});  // on no UI: the selection goes, and the editing ends with the text kept
  EXPECT_FALSE(f.isFocused());
  EXPECT_EQ(f.text(), "Quai nords");
  EXPECT_EQ(submits.size(), 1u);
  Type("zzz");  // not focused: typing goes nowhere
  EXPECT_EQ(f.text(), "Quai nords");
}

TEST_F(UiInputFieldTest, AClickPlacesTheCaretAndADoubleClickSelectsAWord) {
  InputField& f = MakeField("Nick", {0, 0});
  f.SetText("Ana Peña");
  // Lets a frame pass with the new text before ScreenAtChar measures positions in it.
  Frames();
  MoveMouse(ScreenAtChar(f, 2));
  MouseDown();
  MouseUp();
  EXPECT_TRUE(f.isFocused());
  EXPECT_EQ(f.caretPosition(), 2);
  MoveMouse(ScreenAtChar(f, 6));
  MouseDown();
  MouseUp();
  MouseDown();
  MouseUp();
  // The word "Peña" fills characters 4 to 8, and the second press at 6 selects all of it,
  // whichever letter was hit.
  EXPECT_EQ(f.selectionAnchorPosition(), 4);
  EXPECT_EQ(f.selectionFocusPosition(), 8);
  // Waits until the next press counts as a first click again; otherwise it would continue the
  // double click instead of starting a drag.
  Frames(30);
  // A drag from the start to the middle selects what it passes.
  MoveMouse(ScreenAtChar(f, 0));
  MouseDown();
  MoveMouse(ScreenAtChar(f, 3));
  MouseUp();
  EXPECT_EQ(f.selectionAnchorPosition(), 0);
  EXPECT_EQ(f.selectionFocusPosition(), 3);
}

TEST_F(UiInputFieldTest, TabMovesFromFieldToFieldSelectingItsText) {
  InputField& a = MakeField("A", {0, 300});
  InputField& b = MakeField("B", {0, 0});
  auto& save = Control<Button>("Save", {0, -300}, {300, 100});
  b.SetText("Ñoño");
  Click(a.sceneObject());
  Type("é");
  Press(KeyCode::Tab);
  EXPECT_FALSE(a.isFocused());
  EXPECT_TRUE(b.isFocused());
  // Arriving by Tab selects all four characters, which is why the single letter typed next
  // replaces the whole text.
  EXPECT_EQ(b.selectionAnchorPosition(), 0);
  EXPECT_EQ(b.selectionFocusPosition(), 4);
  Type("Ü");
  EXPECT_EQ(b.text(), "Ü");
  // Tab leads on to controls that are not text fields as well, and with Shift held it goes back
  // from the button to the field.
  Press(KeyCode::Tab);
  EXPECT_EQ(Selected(), &save.sceneObject());
  input.InjectKeyDown(KeyCode::LeftShift);
  Press(KeyCode::Tab);
  input.InjectKeyUp(KeyCode::LeftShift);
  EXPECT_TRUE(b.isFocused());
}

TEST_F(UiInputFieldTest, HeldLettersAndArrowsStayInTheFieldButThePadMovesOn) {
  InputField& f = MakeField("Nick", {0, 300});
  auto& below = Control<Button>("Below", {0, -300}, {300, 100});
  Click(f.sceneObject());
  // The key and its character are injected separately, as a keyboard delivers both. Holding the
  // key for 40 frames must neither move the selection to the button below nor type a second
  // letter.
  input.InjectKeyDown(KeyCode::S);  // the "down" of WASD
  input.InjectText("s");
  Frames(40);
  input.InjectKeyUp(KeyCode::S);
  Press(KeyCode::DownArrow);
  EXPECT_TRUE(f.isFocused());
  EXPECT_EQ(f.text(), "s");
  Frames(6);
  // The pad's axis, unlike the keys, does move the selection, and losing it ends the editing with
  // the text kept.
  input.SetInjectedAxis("Vertical", -1);
  Frames();
  // Returns the stick to the middle so that one push makes one move.
  input.SetInjectedAxis("Vertical", 0);
  Frames();
  EXPECT_EQ(Selected(), &below.sceneObject());
  EXPECT_FALSE(f.isFocused());
  EXPECT_EQ(ends, (Texts{"Nick:s"}));
}

TEST_F(UiInputFieldTest, PadAFocusesAndSubmitsAndPadBCancels) {
  InputField& f = MakeField("Nick", {0, 0});
  // With the on-screen keyboard ruled out, button 0 on a focused field submits. Otherwise it could
  // open that keyboard instead, as the pad test further down shows.
  f.onScreenKeyboard = InputField::KeyboardPolicy::Never;
  f.SetText("Ana");
  f.Select();
  ASSERT_TRUE(f.isFocused());
  Type("x");
  // Cancelling restores "Ana" and ends the editing, but the field stays selected, so button 0 can
  // focus it again without any navigation.
  Press(JoystickButton(1));
  EXPECT_FALSE(f.isFocused());
  EXPECT_EQ(f.text(), "Ana");
  Press(JoystickButton(0));
  EXPECT_TRUE(f.isFocused());
  Type("s");
  Press(JoystickButton(0));
  EXPECT_FALSE(f.isFocused());
  EXPECT_EQ(submits, (Texts{"Nick:s"}));  // the focus selected the whole text, typing replaced it
}

TEST_F(UiInputFieldTest, TheCompositionShowsAtTheCaretUntilTheInputMethodCommitsIt) {
  InputField& f = MakeField("Nick", {0, 0});
  Click(f.sceneObject());
  Type("Ren");
  input.InjectComposition("^", 1);  // a dead key waiting for its letter
  Frames();
  EXPECT_EQ(f.text(), "Ren");
  EXPECT_EQ(f.compositionString(), "^");
  // The unfinished composition is visible in the label only; the field's own text stays "Ren"
  // until the input method commits.
  EXPECT_EQ(f.textComponent->text, "Ren^");
  EXPECT_GT(f.CompositionUnderline().width, 0);
  Press(KeyCode::Backspace);  // the input method's while composing
  EXPECT_EQ(f.text(), "Ren");
  // A commit is an emptied composition followed by ordinary text, both in the same frame, so the
  // dead key's mark never enters the text.
  input.InjectComposition("", 0);
  input.InjectText("é");
  Frames();
  EXPECT_EQ(f.text(), "René");
  EXPECT_EQ(f.textComponent->text, "René");
  EXPECT_EQ(changes.back(), "Nick:René");
}

TEST_F(UiInputFieldTest, AFieldThatUpperCasesItselfWhileTypedInKeepsTheCaret) {
  InputField& f = MakeField("Nick", {0, 0});
  // What a profile screen does with its nickname: upper case, at most 15 characters.
  f.onValueChanged.AddListener([&f](const std::string& t) { f.SetText(Localization::ToUpper(t)); });
  f.characterLimit = 15;
  Click(f.sceneObject());
  Type("peña");
  Press(KeyCode::LeftArrow);
  Press(KeyCode::LeftArrow);
  Type("ç");
  EXPECT_EQ(f.text(), "PEÇÑA");
  // Two steps left in "PEÑA" put the caret at 2, and the inserted letter moves it to 3.
  EXPECT_EQ(f.caretPosition(), 3);
  Type("ñandú del muelle");
  // Five characters leave room for ten, so "ÑANDÚ DEL " with its trailing space goes in after
  // "PEÇ" and the old "ÑA" stays behind it: 3 + 10 + 2 = 15.
  EXPECT_EQ(f.text(), "PEÇÑANDÚ DEL ÑA");  // fifteen: the typing stopped at the limit
}

TEST_F(UiInputFieldTest, PasswordsShowBulletsAndCannotBeCopied) {
  InputField& f = MakeField("Secret", {0, 0});
  f.inputType = InputField::InputType::Password;
  Click(f.sceneObject());
  Type("clé1");
  // One bullet stands for one character, so the two-byte é does not give the length away as five.
  EXPECT_EQ(f.textComponent->text, "••••");
  // Puts a known text in the clipboard, so that a refused copy can be told from one that wrote
  // something.
  input.SetClipboardText("before");
  Chord({KeyCode::LeftControl}, KeyCode::A);
  Chord({KeyCode::LeftControl}, KeyCode::C);
  EXPECT_EQ(input.clipboardText(), "before");
  EXPECT_EQ(f.text(), "clé1");
}

TEST_F(UiInputFieldTest, ALongTextScrollsSoTheCaretStaysInView) {
  InputField& f = MakeField("Dock", {0, 0}, {400, 120});
  Click(f.sceneObject());
  Type("Dársena de Nuestra Señora del Carmen");
  // Compares horizontal positions only, with half a pixel to spare for rounding. The area is
  // looked up as "DockArea", so this check works for the field named Dock and no other.
  auto visible = [&](int index) {
    const glm::vec2 p = ScreenAtChar(f, index);
    auto area =
        RectOf(*f.textComponent->transform().parent()->sceneObject().scene()->FindObject("DockArea")).GetWorldCorners();
    return p.x >= area[0].x - 0.5f && p.x <= area[2].x + 0.5f;
  };
  EXPECT_TRUE(visible(f.caretPosition()));
  // The text has 36 characters and is wider than the field. With the caret at its end the
  // beginning is scrolled out, and Home reverses that.
  EXPECT_FALSE(visible(0));
  Press(KeyCode::Home);
  EXPECT_TRUE(visible(0));
  EXPECT_FALSE(visible(36));
}

TEST_F(UiInputFieldTest, ValidationAppliesToTypingAndToSetText) {
  InputField& f = MakeField("Age", {0, 0});
  f.characterValidation = CharacterValidation::Integer;
  f.SetText("-12a3");
  // The letter is dropped and the digits around it close up; the minus sign is accepted at the
  // start.
  EXPECT_EQ(f.text(), "-123");
  f.characterValidation = CharacterValidation::Name;
  // Returning 0 rejects a character and any other value is entered in its place. The hook works
  // together with the name rule: it removes the x, and of the two spaces only one survives.
  f.onValidateInput = [](const std::string&, int, char32_t c) { return c == U'x' ? char32_t(0) : c; };
  Click(f.sceneObject());
  Chord({KeyCode::LeftControl}, KeyCode::A);
  Type("xavier  o'neil-ñ");
  EXPECT_EQ(f.text(), "avier o'neil-ñ");
}

class UiOnScreenKeyboardTest : public UiInputFieldTest {
 public:
  // A failed assertion in here leaves only this helper, not the test that called it, so the test
  // carries on without that tap.
  void TapKey(const char* id) {
    OnScreenKeyboard* k = OnScreenKeyboard::current();
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->Key(id), nullptr) << id;
    Tap(*k->Key(id));
  }
};

TEST_F(UiOnScreenKeyboardTest, ATapOnAFieldOfATouchOnlyDeviceOpensItAndItsKeysType) {
  InputField& f = MakeField("Nick", {0, 600});
  Tap(f.sceneObject());
  ASSERT_TRUE(f.isFocused());
  ASSERT_NE(OnScreenKeyboard::current(), nullptr);
  // Shift changes the next key to "N" and then lapses. The accents page supplies é, and "letters"
  // has to be tapped before ñ can be found. Backspace removes that ñ, which leaves "Naé ç" once
  // the space and ç are in.
  TapKey("shift");
  TapKey("N");
  TapKey("a");  // shift held for one letter only
  TapKey("accents");
  TapKey("é");
  TapKey("letters");
  TapKey("ñ");
  TapKey("backspace");
  TapKey("space");
  TapKey("ç");
  EXPECT_TRUE(f.isFocused()) << "its keys leave the focus on the field";
  EXPECT_EQ(f.text(), "Naé ç");
  TapKey("done");
  EXPECT_FALSE(f.isFocused());
  EXPECT_EQ(submits, (Texts{"Nick:Naé ç"}));
  // The keyboard is looked for only after one more frame, which gives it time to close.
  Frames();
  EXPECT_EQ(OnScreenKeyboard::current(), nullptr);
}

TEST_F(UiOnScreenKeyboardTest, APadDrivesItsHighlight) {
  InputField& f = MakeField("Nick", {0, 600});
  f.Select();
  Press(JoystickButton(0));  // A on the focused field of a device without a keyboard
  OnScreenKeyboard* k = OnScreenKeyboard::current();
  ASSERT_NE(k, nullptr);
  // One push and return of the stick. The neutral frame at the end makes the following call a new
  // move and not a held direction.
  auto stick = [&](float x, float y) {
    input.SetInjectedAxis("Horizontal", x);
    input.SetInjectedAxis("Vertical", y);
    Frames();
    input.SetInjectedAxis("Horizontal", 0);
    input.SetInjectedAxis("Vertical", 0);
    Frames();
  };
  stick(1, 0);  // the first move lights "q"
  EXPECT_EQ(k->highlighted(), k->Key("q"));
  stick(1, 0);
  // From "q" the highlight has gone right to "w", and down from there is "s".
  stick(0, -1);
  EXPECT_EQ(k->highlighted(), k->Key("s"));
  Press(JoystickButton(0));
  Press(JoystickButton(0));
  // While the keyboard is open, button 1 deletes a character and does not cancel: two presses of
  // "s" less one leave a single "s". Button 6 then submits and ends the editing.
  Press(JoystickButton(1));
  EXPECT_EQ(f.text(), "s");
  EXPECT_TRUE(f.isFocused());
  Press(JoystickButton(6));
  EXPECT_FALSE(f.isFocused());
  EXPECT_EQ(submits, (Texts{"Nick:s"}));
}

TEST_F(UiOnScreenKeyboardTest, StaysAwayForTheMouseOnceAKeyboardWasUsedOrWhenNeverWanted) {
  InputField& a = MakeField("A", {0, 600});
  InputField& b = MakeField("B", {0, 300});
  Click(a.sceneObject());
  EXPECT_EQ(OnScreenKeyboard::current(), nullptr) << "a mouse click";
  b.onScreenKeyboard = InputField::KeyboardPolicy::Never;
  Tap(b.sceneObject());
  EXPECT_EQ(OnScreenKeyboard::current(), nullptr) << "never wanted";
  // The same field that stayed without a keyboard after a mouse click gets one when it is tapped,
  // so the kind of pointer decides.
  Tap(a.sceneObject());
  ASSERT_NE(OnScreenKeyboard::current(), nullptr);
  Press(KeyCode::K);  // a real keyboard turns up: the on-screen one gives way
  Frames();
  EXPECT_EQ(OnScreenKeyboard::current(), nullptr);
  EXPECT_TRUE(a.isFocused());
  // Tapping B first takes the focus off A, so the second tap on A is a fresh focus. The keyboard
  // still stays away, because a real key has been pressed in the meantime.
  Tap(b.sceneObject());
  Tap(a.sceneObject());
  EXPECT_EQ(OnScreenKeyboard::current(), nullptr);
}

}  // namespace
}  // namespace qs::test
