// The Game scene's menus: the event system, the view manager's canvas with the menu cursor and
// the score view (the counters and the total, "again" and "menu"), the scene loader's fade with
// the music it turns down, and the locale. The pause panel is the overlay popup, made from its
// template when Escape first asks for it.
#include "content/game_scene.h"
#include "content/ui_builders.h"
#include "content/ui_templates.h"
#include "data/game_status_so.h"
#include "flow/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "screens/plain_score_view.h"
#include "screens/set_locale.h"
#include "ui/animated_button.h"
#include "ui/scene_loader.h"
#include "ui/state_view_manager.h"

namespace qs::game_scene {
namespace {

using namespace ui_content;

constexpr glm::vec2 kScorePanelSize{900.0f, 1120.0f};
constexpr glm::vec2 kRowSize{760.0f, 90.0f};
constexpr glm::vec2 kScoreButtonSize{560.0f, 140.0f};

// One line of the score: the localised name on the left, the number on the right.
ObjRef<TextLabel> ScoreRow(Transform* panel, const char* name, const char* key, float y, bool strong) {
  TextLabel& caption = KeyLabel(std::string(name) + "Caption", panel, key, {-110, y}, {540, kRowSize.y}, 46);
  caption.alignment = TextAnchor::MiddleLeft;
  caption.bold = strong;
  TextLabel& number = PlainLabel(std::string(name) + "Number", panel, "0", {270, y}, {220, kRowSize.y}, 52);
  number.alignment = TextAnchor::MiddleRight;
  number.bold = true;
  return &number;
}

PlainScoreView& BuildScoreView(Transform* canvas, GameStatusSO* status) {
  UiRect& root = NewUiRect("ScoreView", canvas);
  root.StretchToParent();
  root.sceneObject().AddComponent<CanvasGroup>();
  Cover("Dim", &root, Color(kInk.r, kInk.g, kInk.b, 0.45f)).raycastTarget = true;
  UiImage& panel = Picture("Panel", &root, "ui/panel_tall", {0, 40}, kScorePanelSize);
  panel.raycastTarget = true;
  Transform* p = &panel.transform();
  KeyLabel("Title", p, "ScoreTitle", {0, 440}, {800, 110}, 70, true).bold = true;

  auto& view = root.sceneObject().AddComponent<PlainScoreView>();
  view.gameStatus = status;
  view.showCursor = true;
  view.perfectLandings = ScoreRow(p, "Perfect", "ScorePerfectLandings", 290, false);
  view.goodLandings = ScoreRow(p, "Good", "ScoreGoodLandings", 190, false);
  view.normalLandings = ScoreRow(p, "Normal", "ScoreNormalLandings", 90, false);
  view.hits = ScoreRow(p, "Hits", "ScoreHits", -10, false);
  Picture("Rule", p, "", {0, -80}, {760, 6}, kSteel);
  view.total = ScoreRow(p, "Total", "ScoreTotal", -150, true);

  FXSO* click = ButtonClickFX();
  AnimatedButton& again =
      MenuButton("AgainButton", p, "ScoreAgain", {0, -300}, kScoreButtonSize, ButtonLook::Bubble, click);
  AnimatedButton& menu =
      MenuButton("MenuButton", p, "ScoreMenu", {0, -450}, kScoreButtonSize, ButtonLook::Bubble, click);
  ObjRef<PlainScoreView> ref(&view);
  again.OnClick.AddListener([ref] {
    if (ref) ref->PlayAgain();
  });
  menu.OnClick.AddListener([ref] {
    if (ref) ref->GoToMenu();
  });
  return view;
}

}  // namespace

void BuildMenus(GameSceneRefs& refs) {
  RegisterUiTemplates();
  NewObject("Locale").AddComponent<SetLocale>();
  EventSystemObject();

  UiRect& canvas = OverlayCanvas("Menus", kMenuCanvasOrder);
  auto& svm = canvas.sceneObject().AddComponent<StateViewManager>();
  PlainScoreView& score = BuildScoreView(&canvas, refs.data.status);
  (void)svm;

  // Drawn over the views: chevrons at the ends of the selected button.
  CursorBar(kMenuCanvasOrder, kScoreButtonSize.y + 40);

  SceneObject& loader = Templates::Get(SceneLoader::TEMPLATE_NAME).Instantiate();
  loader.GetComponent<SceneLoader>()->music = refs.music;
  if (refs.gameManager) refs.gameManager->scoreView = &score;
}

}  // namespace qs::game_scene
