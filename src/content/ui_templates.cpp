/*
 * Builds the object trees of two overlay canvases, the fade and the popup, and registers each
 * builder function under its template name. A builder makes the canvas, puts it under the given
 * parent if there is one, fills it with child widgets and returns the canvas's object. In the
 * popup the widgets come first, because the OverlayPopup component added at the end is handed
 * pointers to them and the buttons' clicks are then wired to its methods.
 */
#include "content/ui_templates.h"

#include "content/ui_builders.h"
#include "effects/fxso.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "screens/fit_label.h"
#include "ui/animated_button.h"
#include "ui/overlay_popup.h"
#include "ui/scene_loader.h"

namespace qs::ui_content {
namespace {

constexpr float kWindowHeight = 350.0f;  // a panel of 300 parked 325 away is out of sight
constexpr float kTitleSize = 46.0f;
constexpr float kBodySize = 34.0f;

SceneObject& BuildSceneLoader(Transform* parent) {
  UiRect& root = OverlayCanvas(SceneLoader::TEMPLATE_NAME, kLoaderCanvasOrder);
  if (parent) root.SetParent(parent, false);
  auto& group = root.sceneObject().AddComponent<CanvasGroup>();
  // The layer starts invisible and lets presses through; its canvas order is above the popup's, so
  // a blocking layer here would keep presses from what lies below it.
  group.alpha = 0;
  group.interactable = false;
  group.blocksRaycasts = false;
  Cover("Fade", &root, kInk);
  root.sceneObject().AddComponent<SceneLoader>();
  return root.sceneObject();
}

// A panel in its window: the window hides it while it is parked below or above.
UiRect& Panel(const std::string& name, UiRect& root) {
  UiRect& window = PlacedRect(name + "Window", &root, {0, 0}, {kPanelSize.x + 40, kWindowHeight});
  window.sceneObject().AddComponent<RectMask>();
  // The panel starts parked: its top edge is at -325 + 300 / 2 = -175, which is just the window's
  // lower edge (350 / 2 below the centre). A taller panel or window, or a shorter slide, would
  // leave a strip showing.
  UiRect& panel = PlacedRect(name + "Panel", &window, {0, -325.0f}, kPanelSize);
  auto& art = panel.sceneObject().AddComponent<UiImage>();
  art.sprite = Sprites::Load("ui/panel");
  art.raycastTarget = true;  // a press on the panel is the panel's, not the game's
  return panel;
}

SceneObject& BuildOverlayPopup(Transform* parent) {
  UiRect& root = OverlayCanvas(OverlayPopup::TEMPLATE_NAME, kPopupCanvasOrder);
  if (parent) root.SetParent(parent, false);
  FXSO* click = ButtonClickFX();

  UiImage& dim = Cover("Background", &root, Color(kInk.r, kInk.g, kInk.b, 0.6f));
  dim.raycastTarget = true;  // swallows presses while a panel is up
  // The popup is given this group, not the image, so the 0.6 in the image's colour stays separate
  // from the group's own alpha.
  auto& background = dim.sceneObject().AddComponent<CanvasGroup>();

  UiRect& loading = Panel("Loading", root);
  TextLabel& loadingTitle = PlainLabel("Title", &loading, "", {-70, 0}, {640, 120}, kTitleSize);
  loadingTitle.bold = true;
  // The wheel spans 270 to 410 across and the title ends at -70 + 320 = 250, so the two stay 20
  // apart inside the panel's half width of 440.
  UiImage& wheel = Picture("Wheel", &loading, "ui/loading_wheel", {340, 0}, {140, 140});

  UiRect& message = Panel("Message", root);
  TextLabel& messageTitle = PlainLabel("Title", &message, "", {0, 100}, {820, 70}, kTitleSize);
  messageTitle.bold = true;
  TextLabel& messageBody = PlainLabel("Body", &message, "", {0, 10}, {820, 110}, kBodySize);
  AnimatedButton& close =
      MenuButton("CloseButton", &message, "ButtonOk", {0, -90}, kPopupButtonSize, ButtonLook::Tint, click);

  UiRect& choose = Panel("Choose", root);
  KeyLabel("Title", &choose, "ChooseTitle", {0, 100}, {820, 70}, kTitleSize, true).bold = true;
  TextLabel& chooseBody = PlainLabel("Body", &choose, "", {0, 10}, {820, 110}, kBodySize);
  // Long translations (and servers' texts) shrink to their place rather than run under the buttons.
  for (TextLabel* text : {&messageTitle, &messageBody, &chooseBody}) {
    // The size is read back from each label, so titles and bodies keep their own starting sizes.
    text->sceneObject().AddComponent<FitLabel>().authoredSize = text->fontSize;
  }
  // With a width of 380, centres at -215 and 215 leave 50 between the two buttons and 35 to each
  // side of the panel.
  AnimatedButton& yes =
      MenuButton("YesButton", &choose, "ButtonYes", {-215, -90}, kPopupButtonSize, ButtonLook::Tint, click);
  AnimatedButton& no =
      MenuButton("NoButton", &choose, "ButtonNo", {215, -90}, kPopupButtonSize, ButtonLook::Tint, click);

  UiRect& pause = Panel("Pause", root);
  KeyLabel("Title", &pause, "PauseTitle", {0, 70}, {820, 90}, kTitleSize * 1.2f, true).bold = true;
  AnimatedButton& resume =
      MenuButton("ResumeButton", &pause, "PauseResume", kPauseResumeAt, kPopupButtonSize, ButtonLook::Tint, click);
  AnimatedButton& leave =
      MenuButton("LeaveButton", &pause, "PauseLeave", kPauseLeaveAt, kPopupButtonSize, ButtonLook::Tint, click);

  auto& popup = root.sceneObject().AddComponent<OverlayPopup>();
  popup.background = &background;
  popup.loadingTitle = &loadingTitle;
  popup.loadingPopup = &loading;
  popup.loadingWheel = &wheel.transform();
  popup.messagePopup = &message;
  popup.messageTitle = &messageTitle;
  popup.messageBody = &messageBody;
  popup.choosePopup = &choose;
  popup.chooseBody = &chooseBody;
  popup.pausePopup = &pause;
  OverlayPopup* p = &popup;
  // The listeners capture this reference instead of the raw pointer and test it on every click, so
  // a click that comes once the popup is gone does nothing.
  ObjRef<OverlayPopup> ref(p);
  close.OnClick.AddListener([ref] {
    if (ref) ref->CloseMessage();
  });
  yes.OnClick.AddListener([ref] {
    if (ref) ref->YesButton();
  });
  no.OnClick.AddListener([ref] {
    if (ref) ref->NoButton();
  });
  // Resume and Leave call the same methods as Yes and No, so a change to either method affects
  // both the choice and the pause panel.
  resume.OnClick.AddListener([ref] {
    if (ref) ref->YesButton();
  });
  leave.OnClick.AddListener([ref] {
    if (ref) ref->NoButton();
  });
  return root.sceneObject();
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. A new template has to be added both here and in RegisterUiTemplates.
const std::vector<std::string>& UiTemplateNames() {
  static const std::vector<std::string> names = {SceneLoader::TEMPLATE_NAME, OverlayPopup::TEMPLATE_NAME};
  return names;
}

void RegisterUiTemplates() {
  Templates::RegisterForEveryRuntime(Template(SceneLoader::TEMPLATE_NAME, BuildSceneLoader));
  Templates::RegisterForEveryRuntime(Template(OverlayPopup::TEMPLATE_NAME, BuildOverlayPopup));
}

}  // namespace qs::ui_content
