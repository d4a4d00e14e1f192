// The menus' building blocks, shared by the scenes and the UI templates: overlay canvases,
// rectangles placed by centre and size, pictures, localised labels, animated buttons with each
// look, and the event system. Sizes and places are UI units of the 1080 x 1920 reference
// canvas, measured from the parent's centre. The palette's colours the menus use are here too.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/color.h"
#include "platform/render/sprite.h"

namespace qs {

class AnimatedButton;
class Dropdown;
class InputField;
class MenuCursor;
class SceneObject;
class TextLabel;
class Toggle;
class TinyProfile;
class Transform;
class UiImage;
class UiRect;
struct FXSO;

namespace ui_content {

// Palette colours (assets/art/palette.md) of the menus.
inline constexpr Color kInk{0.110f, 0.145f, 0.188f, 1.0f};          // ink
inline constexpr Color kWhite{0.969f, 0.965f, 0.945f, 1.0f};        // white
inline constexpr Color kCraneYellow{0.949f, 0.706f, 0.184f, 1.0f};  // crane_yellow
inline constexpr Color kCraneShade{0.780f, 0.518f, 0.106f, 1.0f};   // crane_shade
inline constexpr Color kGold{0.969f, 0.773f, 0.361f, 1.0f};         // gold
inline constexpr Color kHarbourDeep{0.118f, 0.255f, 0.400f, 1.0f};  // harbour_deep
inline constexpr Color kSteel{0.529f, 0.580f, 0.627f, 1.0f};        // steel
inline constexpr Color kSteelLight{0.788f, 0.816f, 0.839f, 1.0f};   // steel_light

// Every picture the menus use (names under assets/art).
const std::vector<std::string>& UiArtNames();

enum class ButtonLook { Bubble, Tint, SpriteSwap };

// A UI object under parent (the scene root for none).
UiRect& NewUiRect(const std::string& name, Transform* parent);
// The same, centred at `centre` of the parent with this size.
UiRect& PlacedRect(const std::string& name, Transform* parent, glm::vec2 centre, glm::vec2 size);
// A screen-space canvas drawn at `order` with its ray caster.
UiRect& OverlayCanvas(const std::string& name, int order);
// A picture (a plain rectangle of the colour without one) that the pointer does not hit.
UiImage& Picture(const std::string& name, Transform* parent, const std::string& art, glm::vec2 centre, glm::vec2 size,
                 Color color = Color::white);
// A full-size rectangle of one colour over the parent.
UiImage& Cover(const std::string& name, Transform* parent, Color color);
// A label showing the localised text of `key` (upper-cased on request), kept in the locale and
// made smaller where a translation would not fit its rectangle.
TextLabel& KeyLabel(const std::string& name, Transform* parent, const std::string& key, glm::vec2 centre,
                    glm::vec2 size, float fontSize, bool upperCase = false);
// A label showing a text as it is.
TextLabel& PlainLabel(const std::string& name, Transform* parent, const std::string& text, glm::vec2 centre,
                      glm::vec2 size, float fontSize);
// An animated button with the look asked for and a localised caption (none for an empty key).
// The sprite-swap look raises `clickFX` when pressed; the others get a ClickSound with it.
AnimatedButton& MenuButton(const std::string& name, Transform* parent, const std::string& key, glm::vec2 centre,
                           glm::vec2 size, ButtonLook look, FXSO* clickFX);
// A toggle: a white box with a mark at the left and its localised caption beside it, in `size`.
// `onLight`: drawn on a light panel (ink caption, a steel box) rather than on the dark harbour.
Toggle& LabeledToggle(const std::string& name, Transform* parent, const std::string& key, glm::vec2 centre, bool on,
                      glm::vec2 size = {320, 90}, float fontSize = 32, bool onLight = false);
// A one-line text field: a white box, its text area inset, the typed text left-aligned and the
// localised placeholder `hintKey` in steel while it is empty; `limit` characters at most.
InputField& TextField(const std::string& name, Transform* parent, const std::string& hintKey, glm::vec2 centre,
                      glm::vec2 size, float fontSize, int limit, Color box = kWhite);
// A drop-down list in a box of `box` colour with its caption text.
Dropdown& DropdownBox(const std::string& name, Transform* parent, glm::vec2 centre, glm::vec2 size, float fontSize,
                      Color box = kWhite);
// The player's card (940 x 240 is its layout's size): the character at the left, nickname, dock
// name and country, and the best score at the right.
TinyProfile& PlayerCard(const std::string& name, Transform* parent, glm::vec2 centre, glm::vec2 size);
// The menu cursor, on a canvas of its own drawn just above `order` (views move themselves to the
// top of their canvas as they open): a chevron at each end of the selected control, kept inside
// its rectangle so that a width of 0 hides it, and a gold line under it; with its sounds.
MenuCursor& CursorBar(int order, float height);
// The scene's event system with the standard input module. In a scene with the player's input
// device the menu cursor turns the Use actuator (Return, Space, pad A) into clicks, so the
// module leaves those keys alone: a toggle would flip twice.
SceneObject& EventSystemObject();
// The button click preset, loaded by name (null, logged, when the asset is missing).
FXSO* ButtonClickFX();

}  // namespace ui_content
}  // namespace qs
