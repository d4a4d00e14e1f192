// A drop-down list. Closed, it shows the chosen option (caption text and picture). A click, a
// tap or submit opens the list of options over everything else: a canvas of its own at the
// end of the root canvas, sorted above every other, below the drop-down (above it when there
// is no room below), scrolling when it is taller than maxListHeight. Picking an item (click,
// tap, or submit on the selected item) chooses it and closes the list; a press anywhere
// outside the list or cancel closes it without a change. Keys and pads move through the items
// (the selected one is scrolled into view); hovering an item selects it. Closing fades the
// list out and gives the selection back to the drop-down.
#pragma once

#include <string>
#include <vector>

#include "platform/loop/routine.h"
#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace qs {

class CanvasGroup;
class ScrollRect;
class TextLabel;
class Toggle;
class UiImage;

struct DropdownOption {
  std::string text;
  SpriteRef image;  // optional picture before the text
};

// How the open list looks, in UI units of its canvas.
struct DropdownListStyle {
  float itemHeight = 96;
  float maxListHeight = 700;  // taller lists scroll
  float padding = 8;          // between the list's edge and its items
  float fontSize = 40;
  bool bold = false;
  Color textColor{0.1f, 0.12f, 0.15f, 1};
  Color listColor{0.96f, 0.97f, 0.98f, 1};
  SpriteRef listSprite;  // null: a plain rectangle of listColor
  Color markColor{0.16f, 0.45f, 0.75f, 1};
  SpriteRef markSprite;  // the chosen item's mark; null: a small square
  ColorBlock itemColors{Color(0.96f, 0.97f, 0.98f, 1),
                        Color(0.86f, 0.91f, 0.97f, 1),
                        Color(0.74f, 0.82f, 0.92f, 1),
                        Color(0.80f, 0.87f, 0.96f, 1),
                        Color(0.78f, 0.78f, 0.78f, 0.5f),
                        1,
                        0.1f};
};

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
 public:
  ObjRef<TextLabel> captionText;
  ObjRef<UiImage> captionImage;
  DropdownListStyle listStyle;
  float alphaFadeSpeed = 0.15f;  // seconds of the list's fade in and out (unscaled)
  std::vector<DropdownOption> options;
  UiEvent<int> onValueChanged;

  int value() const { return value_; }
  // Chooses an option (clamped to the list); listeners hear of real changes only.
  void SetValue(int index) { Set(index, true); }
  void SetValueWithoutNotify(int index) { Set(index, false); }
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  // Shows the chosen option in the caption (after options were changed by hand).
  void RefreshShownValue();

  bool isExpanded() const { return expanded_; }
  void Show();
  void Hide();
  // The open list's parts, for screens and tests (empty while closed).
  SceneObject* list() const { return list_.get(); }
  std::vector<Toggle*> items() const;
  ScrollRect* listScroll() const { return scroll_.get(); }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnCancel(BaseEventData& e) override;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  // The items' own calls (they live in the list's canvas, not below the drop-down).
  void ItemChosen(int index);
  void ItemSelected(int index);

 private:
  void Set(int index, bool sendCallback);
  void BuildList();
  void DestroyList();
  Routine Fade(ObjRef<CanvasGroup> group, float from, float to, bool destroyAfter);
  bool PressedOutsideList() const;

  int value_ = 0;
  bool expanded_ = false;
  ObjRef<SceneObject> list_;
  ObjRef<SceneObject> blocker_;
  ObjRef<ScrollRect> scroll_;
  std::vector<ObjRef<Toggle>> items_;
  RoutineHandle fade_;
};

}  // namespace qs
