// The Game scene's menus: the event system, the view manager's canvas with the menu cursor and
// the score screen (the landings counted up, the total, the player's card, "again" and "menu"), the scene loader's fade with
// the music it turns down, and the locale. The pause panel is the overlay popup, made from its
// template when Escape first asks for it.
#include "content/game_scene.h"
#include "content/ui_builders.h"
#include "content/ui_templates.h"
#include "data/game_status_so.h"
#include "effects/fxso.h"
#include "flow/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/content/resources.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "screens/score_state_view.h"
#include "screens/set_locale.h"
#include "screens/tiny_profile.h"
#include "ui/animated_button.h"
#include "ui/scene_loader.h"
#include "ui/state_view_manager.h"
#include "utilities/display_settings.h"
#include "utilities/screenshot_utility.h"

namespace qs::game_scene {
namespace {

using namespace ui_content;

constexpr glm::vec2 kScorePanelSize{960.0f, 1160.0f};
constexpr glm::vec2 kRowSize{760.0f, 90.0f};
constexpr glm::vec2 kScoreButtonSize{420.0f, 130.0f};
constexpr glm::vec2 kCardSize{940.0f, 240.0f};

// One line of the score: a group (it pops in) with the localised name on the left and the
// count on the right.
ObjRef<TextLabel> ScoreRow(Transform* panel, const char* name, const char* key, float y, ObjRef<CanvasGroup>& group) {
  UiRect& line = PlacedRect(std::string(name) + "Line", panel, {0, y}, kRowSize);
  group = &line.sceneObject().AddComponent<CanvasGroup>();
  TextLabel& caption = KeyLabel(std::string(name) + "Caption", &line, key, {-110, 0}, {540, kRowSize.y}, 46);
  caption.alignment = TextAnchor::MiddleLeft;
  TextLabel& number = PlainLabel(std::string(name) + "Number", &line, "", {270, 0}, {220, kRowSize.y}, 52);
  number.alignment = TextAnchor::MiddleRight;
  number.bold = true;
  return &number;
}

ScoreStateView& BuildScoreView(Transform* canvas, GameStatusSO* status) {
  UiRect& root = NewUiRect("ScoreView", canvas);
  root.StretchToParent();
  root.sceneObject().AddComponent<CanvasGroup>();
  Cover("Dim", &root, Color(kInk.r, kInk.g, kInk.b, 0.45f)).raycastTarget = true;
  UiImage& panel = Picture("Panel", &root, "ui/panel_tall", {0, 300}, kScorePanelSize);
  panel.raycastTarget = true;
  Transform* p = &panel.transform();
  KeyLabel("Title", p, "ScoreTitle", {0, 470}, {860, 110}, 70, true).bold = true;

  auto& view = root.sceneObject().AddComponent<ScoreStateView>();
  view.gameStatus = status;
  view.showCursor = true;
  view.hitScoreText = ScoreRow(p, "Hits", "ScoreHits", 330, view.hitCanvas);
  view.normalScoreText = ScoreRow(p, "Normal", "ScoreNormalLandings", 230, view.normalCanvas);
  view.goodScoreText = ScoreRow(p, "Good", "ScoreGoodLandings", 130, view.goodCanvas);
  view.perfectScoreText = ScoreRow(p, "Perfect", "ScorePerfectLandings", 30, view.perfectCanvas);
  Picture("Rule", p, "", {0, -50}, {760, 6}, kSteel);
  KeyLabel("TotalCaption", p, "ScoreTotal", {0, -120}, {760, 80}, 48, true).bold = true;
  UiImage& rays = Picture("Rays", p, "ui/score_rays", {0, -310}, {420, 420});
  rays.sceneObject().AddComponent<Rotate>().speed = 20;
  UiImage& stars = Picture("Stars", p, "ui/score_stars", {0, -310}, {720, 360});
  TextLabel& total = PlainLabel("TotalNumber", p, "", {0, -310}, {600, 180}, 150);
  total.bold = true;
  total.color = kHarbourDeep;
  view.rays = static_cast<UiRect*>(&rays.transform());
  view.stars = static_cast<UiRect*>(&stars.transform());
  view.totalScoreText = &total;

  // The card and the buttons sit on the bottom edge, so that they wait below the screen.
  TinyProfile& card = PlayerCard("UserProfile", &root, {0, 400}, kCardSize);
  auto& cardRect = static_cast<UiRect&>(card.transform());
  cardRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  cardRect.SetAnchoredPosition({0, 400});
  view.tinyProfile = &card;
  view.userProfile = &cardRect;
  view.screenOffset = 540;  // from below the screen's edge up to their places

  FXSO* click = ButtonClickFX();
  UiRect& buttons = PlacedRect("Buttons", &root, {0, 140}, {1000, kScoreButtonSize.y + 20});
  buttons.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  buttons.SetAnchoredPosition({0, 140});
  view.backButton = &buttons;
  AnimatedButton& again =
      MenuButton("AgainButton", &buttons, "ScoreAgain", {-230, 0}, kScoreButtonSize, ButtonLook::Bubble, click);
  AnimatedButton& menu =
      MenuButton("MenuButton", &buttons, "ScoreMenu", {230, 0}, kScoreButtonSize, ButtonLook::Bubble, click);
  ObjRef<ScoreStateView> ref(&view);
  again.OnClick.AddListener([ref] {
    if (ref) ref->PlayAgain();
  });
  menu.OnClick.AddListener([ref] {
    if (ref) ref->GoToMenu();
  });

  view.hitFX = Resources::Load<FXSO>("Effects/ScoreHit");
  view.normalDropFX = Resources::Load<FXSO>("Effects/ScoreNormalDrop");
  view.goodDropFX = Resources::Load<FXSO>("Effects/ScoreGoodDrop");
  view.perfectDropFX = Resources::Load<FXSO>("Effects/ScorePerfectDrop");
  view.finalScoreFX = Resources::Load<FXSO>("Effects/ScoreFinal");
  return view;
}

}  // namespace

void BuildMenus(GameSceneRefs& refs) {
  RegisterUiTemplates();
  NewObject("Locale").AddComponent<SetLocale>();
  SceneObject& display = NewObject("Display");
  display.AddComponent<SetFPSLimit>();
  display.AddComponent<ScreenshotUtility>();
  EventSystemObject();

  UiRect& canvas = OverlayCanvas("Menus", kMenuCanvasOrder);
  auto& svm = canvas.sceneObject().AddComponent<StateViewManager>();
  ScoreStateView& score = BuildScoreView(&canvas, refs.data.status);
  (void)svm;

  // Drawn over the views: chevrons at the ends of the selected button.
  CursorBar(kMenuCanvasOrder, kScoreButtonSize.y + 40);

  SceneObject& loader = Templates::Get(SceneLoader::TEMPLATE_NAME).Instantiate();
  loader.GetComponent<SceneLoader>()->music = refs.music;
  if (refs.gameManager) refs.gameManager->scoreView = &score;
}

}  // namespace qs::game_scene
