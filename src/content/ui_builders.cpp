/*
 * Builds the menus' widgets as objects in the current Runtime's scene and returns references to
 * their components, so that a caller can go on setting fields. The builders stack: NewUiRect
 * creates the object, PlacedRect gives it a size and place, Picture and PlainLabel add a graphic,
 * and buttons, fields and cards are put together from those. Pictures and labels start with
 * raycastTarget off, so a widget has to switch it back on for a part the pointer should hit.
 */
#include "content/ui_builders.h"

#include <algorithm>

#include "effects/fxso.h"
#include "platform/audio/audio_clips.h"
#include "platform/content/resources.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/standard_input_module.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "screens/click_sound.h"
#include "screens/fit_label.h"
#include "screens/localize.h"
#include "screens/tiny_profile.h"
#include "ui/animated_button.h"
#include "ui/bubble_button_animation.h"
#include "ui/menu_cursor.h"
#include "ui/sprite_swap_button_animation.h"
#include "ui/tint_button_animation.h"

namespace qs::ui_content {

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// list is written by hand: a picture newly used by a menu has to be added here too.
const std::vector<std::string>& UiArtNames() {
  static const std::vector<std::string> names = {
      "ui/button",       "ui/button_released", "ui/button_pressed", "ui/panel",         "ui/panel_tall",
      "ui/panel_square", "ui/cursor",          "ui/loading_wheel",  "ui/wheel_pointer", "ui/wheel_ring",
      "ui/music_on",     "ui/music_off",       "ui/logo_crane",     "ui/logo_ship",     "ui/flag_en",
      "ui/flag_fr",      "ui/flag_es",         "ui/link",           "ui/character_boy", "ui/character_girl",
      "ui/score_rays",   "ui/score_stars",
  };
  return names;
}

UiRect& NewUiRect(const std::string& name, Transform* parent) {
  SceneObject& o = Runtime::Current().scene().CreateObject<UiRect>(name, parent);
  // The cast holds because CreateObject<UiRect> gives the object a UiRect as its transform; an
  // object made with a plain Transform could not be cast this way.
  return static_cast<UiRect&>(o.transform());
}

UiRect& PlacedRect(const std::string& name, Transform* parent, glm::vec2 centre, glm::vec2 size) {
  UiRect& r = NewUiRect(name, parent);
  // The size delta is the real size only while the anchors meet in one point. After a caller
  // stretches the anchors, it counts as an addition to the parent's size instead.
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(centre);
  return r;
}

UiRect& OverlayCanvas(const std::string& name, int order) {
  UiRect& r = NewUiRect(name, nullptr);
  auto& canvas = r.sceneObject().AddComponent<Canvas>();
  canvas.sortingOrder = order;
  // The ray caster is what lets the pointer find the controls on this canvas; CursorBar builds its
  // canvas without one.
  r.sceneObject().AddComponent<GraphicRaycaster>();
  return r;
}

UiImage& Picture(const std::string& name, Transform* parent, const std::string& art, glm::vec2 centre, glm::vec2 size,
                 Color color) {
  UiRect& r = PlacedRect(name, parent, centre, size);
  auto& image = r.sceneObject().AddComponent<UiImage>();
  if (!art.empty()) image.sprite = Sprites::Load(art);
  image.color = color;
  // Off so that an icon laid over a button does not take the button's clicks. LabeledToggle turns
  // it on again for its box.
  image.raycastTarget = false;
  return image;
}

UiImage& Cover(const std::string& name, Transform* parent, Color color) {
  UiRect& r = NewUiRect(name, parent);
  r.StretchToParent();
  auto& image = r.sceneObject().AddComponent<UiImage>();
  image.color = color;
  // As built, a cover only tints: the pointer reaches what lies under it. A caller that wants to
  // block input must set this to true.
  image.raycastTarget = false;
  return image;
}

TextLabel& PlainLabel(const std::string& name, Transform* parent, const std::string& text, glm::vec2 centre,
                      glm::vec2 size, float fontSize) {
  UiRect& r = PlacedRect(name, parent, centre, size);
  auto& label = r.sceneObject().AddComponent<TextLabel>();
  label.text = text;
  label.fontSize = fontSize;
  label.alignment = TextAnchor::MiddleCenter;
  label.color = kInk;
  label.raycastTarget = false;
  return label;
}

TextLabel& KeyLabel(const std::string& name, Transform* parent, const std::string& key, glm::vec2 centre,
                    glm::vec2 size, float fontSize, bool upperCase) {
  // The text starts empty because Localize supplies it from the key.
  TextLabel& label = PlainLabel(name, parent, "", centre, size, fontSize);
  auto& localize = label.sceneObject().AddComponent<Localize>();
  localize.label = key;
  localize.upperCase = upperCase;
  // FitLabel gets the intended size separately from the label's own fontSize, so a caller that
  // changes the font size later must change both.
  label.sceneObject().AddComponent<FitLabel>().authoredSize = fontSize;
  return label;
}

AnimatedButton& MenuButton(const std::string& name, Transform* parent, const std::string& key, glm::vec2 centre,
                           glm::vec2 size, ButtonLook look, FXSO* clickFX) {
  UiRect& r = PlacedRect(name, parent, centre, size);
  SceneObject& o = r.sceneObject();
  auto& image = o.AddComponent<UiImage>();
  auto& button = o.AddComponent<AnimatedButton>();
  switch (look) {
    case ButtonLook::Bubble:
      image.sprite = Sprites::Load("ui/button");
      image.color = kCraneYellow;
      o.AddComponent<BubbleButtonAnimation>();
      break;
    case ButtonLook::Tint:
      image.sprite = Sprites::Load("ui/button");
      button.colors.normalColor = kCraneYellow;
      button.colors.highlightedColor = kGold;
      button.colors.pressedColor = kCraneShade;
      button.colors.fadeDuration = 0.1f;
      // The same colour as normalColor, so the image already has its idle tint before any fade
      // runs.
      image.color = kCraneYellow;
      o.AddComponent<TintButtonAnimation>();
      break;
    case ButtonLook::SpriteSwap: {
      image.sprite = Sprites::Load("ui/button_released");
      auto& swap = o.AddComponent<SpriteSwapButtonAnimation>();
      swap.releasedImage = image.sprite;
      swap.pressedImage = Sprites::Load("ui/button_pressed");
      // The caption's shift grows with the button: a height of 100 gives 6 units.
      swap.innerTextPressedOffset = size.y * 0.06f;
      swap.buttonClickFX = clickFX;
      break;
    }
  }
  // The sprite-swap animation already holds clickFX, so a ClickSound as well would raise it twice.
  // With a null clickFX no component or listener is added.
  if (look != ButtonLook::SpriteSwap && clickFX) {
    auto& click = o.AddComponent<ClickSound>();
    click.buttonClickFX = clickFX;
    // The capture refers to the component itself, not to a local, so it stays usable after this
    // function returns. Button and ClickSound sit on the same object.
    button.OnClick.AddListener([&click] { click.Clicked(); });
  }
  // With an empty key the caller adds its own icon or label. Otherwise the caption is inset and
  // scaled from the button: 460 x 110 gives a 436 x 98 text box and a font size of 39.6.
  if (!key.empty()) {
    TextLabel& caption = KeyLabel(name + "Label", &r, key, {0, 0}, size - glm::vec2(24, 12), size.y * 0.36f, true);
    caption.bold = true;
  }
  return button;
}

Toggle& LabeledToggle(const std::string& name, Transform* parent, const std::string& key, glm::vec2 centre, bool on,
                      glm::vec2 size, float fontSize, bool onLight) {
  UiRect& r = PlacedRect(name, parent, centre, size);
  // The box keeps 8 units free above and below, up to 64: a height of 90 gives 64, a height of 60
  // gives 44. The height must be over 16 for the box to have any size.
  const float box = std::min(64.0f, size.y - 16);
  auto& frame =
      Picture(name + "Box", &r, "", {-size.x / 2 + box / 2 + 8, 0}, {box, box}, onLight ? kSteelLight : kWhite);
  // The box is the toggle's only hit target: the mark and caption have theirs off, and the row
  // itself has no graphic.
  frame.raycastTarget = true;
  UiImage& mark = Picture(name + "Mark", &frame.transform(), "", {0, 0}, {box * 0.62f, box * 0.62f}, kHarbourDeep);
  // The 8 unit margin, the box and a 16 unit gap. In the default 320 width with a 64 box this is
  // 88, so the caption is 232 wide, centred at 44, and runs from -72 to the right edge at 160.
  const float textLeft = box + 24;
  TextLabel& caption = KeyLabel(name + "Label", &r, key, {textLeft / 2, 0}, {size.x - textLeft, size.y}, fontSize);
  caption.alignment = TextAnchor::MiddleLeft;
  caption.color = onLight ? kInk : kWhite;
  auto& toggle = r.sceneObject().AddComponent<Toggle>();
  toggle.targetGraphic = &frame;
  toggle.graphic = &mark;
  // Sets the starting value without raising the change event, so building the toggle does not look
  // like a choice by the player.
  toggle.SetIsOnWithoutNotify(on);
  return toggle;
}

InputField& TextField(const std::string& name, Transform* parent, const std::string& hintKey, glm::vec2 centre,
                      glm::vec2 size, float fontSize, int limit, Color boxColor) {
  UiRect& fieldRect = PlacedRect(name, parent, centre, size);
  auto& fieldBox = fieldRect.sceneObject().AddComponent<UiImage>();
  fieldBox.color = boxColor;
  auto& field = fieldRect.sceneObject().AddComponent<InputField>();
  UiRect& area = NewUiRect(name + "Area", &fieldRect);
  area.SetAnchors({0, 0}, {1, 1});
  // With the anchors on the parent's corners, a negative delta is an inset: 15 units at each side,
  // 5 above and below. A 460 x 96 field leaves 430 x 86 for text.
  area.SetSizeDelta({-30, -10});
  area.SetAnchoredPosition({0, 0});
  TextLabel& typed = PlainLabel(name + "Text", &area, "", {0, 0}, {0, 0}, fontSize);
  // Replaces the zero size passed above. The typed text and the hint fill the same area, so they
  // start at the same place.
  static_cast<UiRect&>(typed.transform()).StretchToParent();
  typed.alignment = TextAnchor::MiddleLeft;
  TextLabel& hint = KeyLabel(name + "Hint", &area, hintKey, {0, 0}, {0, 0}, fontSize);
  static_cast<UiRect&>(hint.transform()).StretchToParent();
  hint.alignment = TextAnchor::MiddleLeft;
  hint.color = kSteel;
  field.textComponent = &typed;
  field.placeholder = &hint;
  field.characterLimit = limit;
  return field;
}

Dropdown& DropdownBox(const std::string& name, Transform* parent, glm::vec2 centre, glm::vec2 size, float fontSize,
                      Color boxColor) {
  UiRect& rect = PlacedRect(name, parent, centre, size);
  auto& box = rect.sceneObject().AddComponent<UiImage>();
  box.color = boxColor;
  auto& dropdown = rect.sceneObject().AddComponent<Dropdown>();
  // Starts empty, since the dropdown writes the chosen option here through captionText. The caller
  // still has to add the options.
  TextLabel& caption = PlainLabel(name + "Caption", &rect, "", {0, 0}, size - glm::vec2(40, 8), fontSize);
  dropdown.captionText = &caption;
  dropdown.listStyle.fontSize = fontSize;
  return dropdown;
}

namespace {
TextLabel& CardText(const std::string& name, Transform* card, glm::vec2 centre, glm::vec2 size, float font, bool bold) {
  TextLabel& l = PlainLabel(name, card, "", centre, size, font);
  // Shrinks long names as KeyLabel does, but without Localize, because these texts are the
  // player's data and not keys.
  l.sceneObject().AddComponent<FitLabel>().authoredSize = font;
  l.alignment = TextAnchor::MiddleLeft;
  l.bold = bold;
  return l;
}
}  // namespace

// The places inside are fixed numbers and do not scale with size. The character spans -420 to
// -240, the texts -230 to 190 and the score 190 to 410, so widening one column means moving its
// neighbour.
TinyProfile& PlayerCard(const std::string& name, Transform* parent, glm::vec2 centre, glm::vec2 size) {
  UiImage& card = Picture(name, parent, "ui/panel", centre, size);
  Transform* c = &card.transform();
  auto& tiny = card.sceneObject().AddComponent<TinyProfile>();
  tiny.boyCharacter = Sprites::Load("ui/character_boy");
  tiny.girlCharacter = Sprites::Load("ui/character_girl");
  tiny.character = &Picture("Character", c, "ui/character_boy", {-330, 0}, {180, 180});
  tiny.nickname = &CardText("Nickname", c, {-20, 52}, {420, 64}, 46, true);
  tiny.dockname = &CardText("Dockname", c, {-20, -4}, {420, 50}, 32, false);
  tiny.country = &CardText("Country", c, {-20, -56}, {420, 46}, 28, false);
  TextLabel& caption = KeyLabel("BestCaption", c, "ProfileBestScore", {300, 40}, {220, 60}, 26, true);
  caption.color = kHarbourDeep;
  TextLabel& best = PlainLabel("Highscore", c, "00000", {300, -20}, {220, 70}, 50);
  best.bold = true;
  best.color = kHarbourDeep;
  tiny.highscore = &best;
  return tiny;
}

MenuCursor& CursorBar(int order, float height) {
  UiRect& canvas = NewUiRect("CursorCanvas", nullptr);
  canvas.sceneObject().AddComponent<Canvas>().sortingOrder = order + 1;
  UiRect& bar = PlacedRect("MenuCursor", &canvas, {0, 0}, {0, height});
  bar.sceneObject().AddComponent<RectMask>();
  for (int side = 0; side < 2; ++side) {
    UiRect& end = NewUiRect(side == 0 ? "Left" : "Right", &bar);
    // The side serves as the x anchor, 0 for the left edge and 1 for the right, so both chevrons
    // stay on their edges as the bar changes width.
    end.SetAnchors({static_cast<float>(side), 0.5f}, {static_cast<float>(side), 0.5f});
    // Both pivot on their left edge. Scaling x by -1 flips the right one about that point, so it
    // extends inwards from the bar's edge; otherwise it would lie outside and the mask would cut
    // it off.
    end.SetPivot({0.0f, 0.5f});
    end.SetSizeDelta({height * 0.3f, height * 0.6f});
    end.SetAnchoredPosition({0, 0});
    if (side == 1) end.SetLocalScale({-1, 1, 1});  // mirrored: it points in from the right
    auto& chevron = end.sceneObject().AddComponent<UiImage>();
    chevron.sprite = Sprites::Load("ui/cursor");
    chevron.raycastTarget = false;
  }
  UiRect& line = NewUiRect("Line", &bar);
  line.SetAnchors({0.1f, 0.0f}, {0.9f, 0.0f});
  line.SetPivot({0.5f, 0.0f});
  // No extra width beyond the anchors, so the line covers the middle 80% of the bar: 400 units of
  // a 500 wide one.
  line.SetSizeDelta({0, 8});
  line.SetAnchoredPosition({0, 0});
  auto& gold = line.sceneObject().AddComponent<UiImage>();
  gold.color = kGold;
  gold.raycastTarget = false;
  auto& cursor = bar.sceneObject().AddComponent<MenuCursor>();
  cursor.highlightClip = AudioClips::Load("menu_highlight");
  cursor.selectClip = AudioClips::Load("button_click");
  return cursor;
}

SceneObject& EventSystemObject() {
  SceneObject& o = NewObject("EventSystem");
  o.AddComponent<EventSystem>();
  o.AddComponent<StandardInputModule>().submitKeys.clear();
  return o;
}

// A null result can be passed on to MenuButton, which then leaves out the ClickSound for the
// bubble and tint looks.
FXSO* ButtonClickFX() { return Resources::Load<FXSO>("Effects/ButtonClick"); }

}  // namespace qs::ui_content
