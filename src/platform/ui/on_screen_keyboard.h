// The game's own on-screen keyboard, for touch-only devices: keys over everything at the
// bottom of the screen that type into the text field it was opened for. Digits, letters, the
// accents and signs of French and Spanish (a second layer), shift (for one letter), backspace,
// space and a done key that submits the field. Its presses leave the selection on the field.
// A pad moves a highlight over the keys: A presses it, B deletes, Start is done.
// One per scene, made on first use; closing it removes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"

namespace qs {

class InputField;

class OnScreenKeyboard : public Component {
 public:
  // Opens the scene's keyboard for a field (making it if needed) and returns it.
  static OnScreenKeyboard* Open(InputField& target);
  // The open keyboard of the current scene, or null.
  static OnScreenKeyboard* current();
  void Close();
  InputField* target() const { return target_.get(); }

  // A key by what it does: its character ("a", "ñ", "«") or "shift", "backspace", "space",
  // "accents", "letters", "done"; null when the shown layer has no such key.
  SceneObject* Key(std::string_view id) const;
  bool shifted() const { return shifted_; }
  bool showingAccents() const { return accents_; }
  // The key the pad's highlight is on (null before the pad is used).
  SceneObject* highlighted() const;

  void Press(int keyIndex);  // what a click on key keyIndex does
  void Update() override;

 private:
  struct KeySlot {
    ObjRef<SceneObject> object;
    std::string id;  // what the key does on the shown layer
    int row = 0;
    int column = 0;  // first column it covers
    int span = 1;
  };
  void Build();
  void Relabel();
  void ShowHighlight();
  void MoveHighlight(int dRow, int dColumn);
  int SlotAt(int row, int column) const;

  ObjRef<InputField> target_;
  std::vector<KeySlot> keys_;
  bool shifted_ = false;
  bool accents_ = false;
  int highlight_ = -1;
  float nextMoveAt_ = 0;
  bool moveHeld_ = false;
};

}  // namespace qs
