// "UiSandbox": the menus' pieces at work, for screenshots and hand tests (--scene UiSandbox).
// A static header (title, the locale's flag, the music toggle, a logo), and two views under
// one manager: "Controls" with the three button looks in each state (idle, selected, pressed,
// disabled), toggles, a drop-down that switches the locale, a text field, a button per popup,
// a view switch and a link, and a wheel selector driven by the stick; "Second", which falls in
// through an open-phase companion and leads back. The menu cursor follows the selection and
// Return or Space (the Use actuator) clicks what it is on; the arrows are the wheel's stick. What
// the player does shows in the trace: every view, button look and popup state, and here also
// each selection and each edited text ({"ui": ...} lines).
#include <algorithm>

#include <nlohmann/json.hpp>

#include "content/game_scene.h"
#include "content/scenes.h"
#include "content/ui_builders.h"
#include "content/ui_templates.h"
#include "platform/content/localization.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/loop/trace.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "screens/localize_image.h"
#include "screens/logo_card.h"
#include "screens/mute_music_button.h"
#include "screens/open_link.h"
#include "screens/set_locale.h"
#include "ui/animated_button.h"
#include "ui/animations/shared_loop_animations.h"
#include "ui/animations/shared_one_time_animations.h"
#include "ui/menu_cursor.h"
#include "ui/overlay_popup.h"
#include "ui/scene_loader.h"
#include "ui/state_view.h"
#include "ui/state_view_manager.h"
#include "ui/wheel_selector.h"

namespace qs {
namespace {

using namespace ui_content;

constexpr glm::vec2 kGridButton{240.0f, 100.0f};
constexpr float kGridColumns[] = {-390.0f, -130.0f, 130.0f, 390.0f};
constexpr float kGridRows[] = {600.0f, 470.0f, 340.0f};
constexpr ButtonAnimationState kGridStates[] = {ButtonAnimationState::Idle, ButtonAnimationState::Select,
                                                ButtonAnimationState::Press, ButtonAnimationState::Disabled};
constexpr float kWheelRadius = 150.0f;

// Writes what the player does that no state machine shows: the selection and edited texts.
class SandboxTrace : public Component {
 public:
  void Update() override {
    EventSystem* es = EventSystem::current();
    SceneObject* now = es ? es->currentSelectedObject() : nullptr;
    if (now == selected_.get() && (now || !hadSelection_)) return;
    selected_ = now;
    hadSelection_ = now != nullptr;
    Trace::Write({{"ui", "selected"}, {"object", now ? now->name() : ""}});
  }
  static void Edited(const std::string& field, const std::string& text) {
    Trace::Write({{"ui", "text"}, {"object", field}, {"text", text}});
  }

 private:
  ObjRef<SceneObject> selected_;
  bool hadSelection_ = false;
};

// Puts the grid's buttons into the look each column shows, once they have started.
class ShowEveryLook : public Component {
 public:
  std::vector<ObjRef<AnimatedButton>> buttons;  // row by row, one per column
  void Start() override { StartRoutine(Apply()); }

 private:
  Routine Apply() {
    co_await NextFrame{};  // the looks run their first frame first
    co_await NextFrame{};
    for (size_t i = 0; i < buttons.size(); ++i) {
      AnimatedButton* b = buttons[i].get();
      if (!b) continue;
      const ButtonAnimationState s = kGridStates[i % 4];
      if (s == ButtonAnimationState::Disabled) {
        b->SetEnabled(false);
        b->SetInteractable(false);
      } else if (b->buttonAnimation) {
        b->buttonAnimation->ChangeState(s);
      }
    }
  }
};

// The second view's open phase: its panel falls in from above while the view fades in.
class FallInOpen : public Component, public IOpenView {
 public:
  ObjRef<UiRect> panel;
  ObjRef<StateView> view;
  Routine Open() override {
    if (UiRect* p = panel.get()) StartRoutine(SharedOneTimeAnimations::FallRectangle(p, 0, 0, 0.9f, {0, 0, 0}));
    if (StateView* v = view.get()) {
      Routine fade = v->StateView::Open();
      co_await fade;
    }
  }
};

// Shows the locale the scene started in on the drop-down that chooses it.
class ShowStartLocale : public Component {
 public:
  void Start() override {
    if (auto* d = GetComponent<Dropdown>()) d->SetValueWithoutNotify(std::max(0, Localization::CurrentLocaleId()));
  }
};

void Loop(SceneObject& o, SharedLoopAnimations::AvailableAnimations motion, float amount, float speed) {
  auto& loop = o.AddComponent<SharedLoopAnimations>();
  loop.itemAnimation = motion;
  loop.changeInValue = amount;
  loop.animationSpeed = speed;
}

AnimatedButton& DevButton(const std::string& name, Transform* parent, const std::string& caption, glm::vec2 centre,
                          glm::vec2 size, ButtonLook look) {
  AnimatedButton& b = MenuButton(name, parent, "", centre, size, look, ButtonClickFX());
  PlainLabel(name + "Label", &b.transform(), caption, {0, 0}, size - glm::vec2(20, 10), size.y * 0.34f).bold = true;
  return b;
}

StateView& NewView(const std::string& name, Transform* canvas) {
  UiRect& root = NewUiRect(name, canvas);
  root.StretchToParent();
  root.sceneObject().AddComponent<CanvasGroup>();
  auto& view = root.sceneObject().AddComponent<StateView>();
  view.animationTime = 0.4f;
  view.showCursor = true;
  return view;
}

// The static view starts closed, so the first view that wants it opens it (a view that never
// ran counts as open, and would stay hidden).
class StartClosed : public Component {
 public:
  void Start() override {
    if (auto* view = GetComponent<StateView>()) view->Hide(nullptr);
  }
};

void BuildHeader(StateView& header) {
  Transform* h = &header.transform();
  UiImage& band = Picture("Band", h, "", {0, 870}, {1080, 180}, kHarbourDeep);
  band.raycastTarget = true;
  TextLabel& title = PlainLabel("Title", h, "QUAYSIDE", {0, 870}, {600, 120}, 84);
  title.bold = true;
  title.color = kCraneYellow;
  Loop(title.sceneObject(), SharedLoopAnimations::AvailableAnimations::Squeeze, 0.06f, 0.8f);

  UiImage& flag = Picture("Flag", h, "ui/flag_en", {-440, 870}, {120, 80});
  auto& byLocale = flag.sceneObject().AddComponent<LocalizeImage>();
  byLocale.localizations = {{"en-US", Sprites::Load("ui/flag_en")},
                            {"fr-FR", Sprites::Load("ui/flag_fr")},
                            {"es-ES", Sprites::Load("ui/flag_es")}};
  Loop(flag.sceneObject(), SharedLoopAnimations::AvailableAnimations::Rock, 12.0f, 0.7f);

  AnimatedButton& music = MenuButton("MusicButton", h, "", {440, 870}, {120, 120}, ButtonLook::Bubble, ButtonClickFX());
  UiImage& icon = Picture("MusicIcon", &music.transform(), "ui/music_on", {0, 0}, {90, 90}, kInk);
  auto& mute = music.sceneObject().AddComponent<MuteMusicButton>();
  mute.musicSprites = {Sprites::Load("ui/music_on"), Sprites::Load("ui/music_off")};
  mute.musicImage = &icon;
  music.OnClick.AddListener([&mute] { mute.ToggleMuteMusic(); });
  header.sceneObject().AddComponent<StartClosed>();
}

void BuildControls(UiRect& canvas, StateView& controls, StateView& second) {
  Transform* c = &controls.transform();
  const char* columns[] = {"idle", "selected", "pressed", "disabled"};
  for (int i = 0; i < 4; ++i) {
    PlainLabel(std::string("Column") + columns[i], c, columns[i], {kGridColumns[i], 700}, {240, 60}, 30).color = kWhite;
  }
  auto& looks = NewObject("Looks", c).AddComponent<ShowEveryLook>();
  const ButtonLook rows[] = {ButtonLook::Bubble, ButtonLook::Tint, ButtonLook::SpriteSwap};
  const char* rowNames[] = {"Bubble", "Tint", "Swap"};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      const std::string name = std::string(rowNames[row]) + columns[col];
      AnimatedButton& b =
          MenuButton(name, c, "MenuPlay", {kGridColumns[col], kGridRows[row]}, kGridButton, rows[row], ButtonClickFX());
      looks.buttons.push_back(&b);
    }
  }

  LabeledToggle("TutorialToggle", c, "ProfileTutorial", {-350, 210}, true);
  LabeledToggle("InvertToggle", c, "ProfileInvertYAxis", {0, 210}, false);
  LabeledToggle("LockedToggle", c, "ProfileGirl", {350, 210}, true).SetInteractable(false);

  // The locale, chosen from a drop-down; every label and the flag follow it.
  UiRect& localeRect = PlacedRect("LocaleDropdown", c, {-250, 80}, {460, 96});
  auto& localeBox = localeRect.sceneObject().AddComponent<UiImage>();
  localeBox.color = kWhite;
  auto& locale = localeRect.sceneObject().AddComponent<Dropdown>();
  TextLabel& localeCaption = PlainLabel("Caption", &localeRect, "", {0, 0}, {420, 96}, 38);
  locale.captionText = &localeCaption;
  locale.AddOptions({"English", "Français", "Español"});
  localeRect.sceneObject().AddComponent<ShowStartLocale>();
  locale.onValueChanged.AddListener([](int id) { Localization::SetLocale(id); });

  InputField& field = TextField("NameField", c, "ProfileNickname", {250, 80}, {460, 96}, 40, 16);
  field.onEndEdit.AddListener([](const std::string& text) { SandboxTrace::Edited("NameField", text); });

  // One button per popup.
  const float popupY = -60;
  AnimatedButton& loading = DevButton("LoadingButton", c, "Loading", {-420, popupY}, {190, 90}, ButtonLook::Tint);
  AnimatedButton& message = DevButton("MessageButton", c, "Message", {-210, popupY}, {190, 90}, ButtonLook::Tint);
  AnimatedButton& error = DevButton("ErrorButton", c, "Error", {0, popupY}, {190, 90}, ButtonLook::Tint);
  AnimatedButton& choice = DevButton("ChoiceButton", c, "Choice", {210, popupY}, {190, 90}, ButtonLook::Tint);
  AnimatedButton& pause = DevButton("PauseButton", c, "Pause", {420, popupY}, {190, 90}, ButtonLook::Tint);
  loading.OnClick.AddListener([] {
    OverlayPopup* popup = OverlayPopup::instance();
    popup->ShowLoading();
    // A loading panel has no button: the answer comes by itself, as a server's would.
    popup->Invoke([] { OverlayPopup::instance()->ShowMessage("Great!", "AccountCreated"); }, 2.0f);
  });
  message.OnClick.AddListener([] { OverlayPopup::instance()->ShowMessage("Welcome", "NewUser"); });
  error.OnClick.AddListener([] { OverlayPopup::instance()->ShowError("NoInternetError"); });
  choice.OnClick.AddListener([] {
    OverlayPopup::instance()->ShowChoose(
        "ExitMessage", [] { OverlayPopup::instance()->ShowMessage("Great!", "AccountRecovered"); }, nullptr);
  });
  pause.OnClick.AddListener([] { OverlayPopup::instance()->ShowPause(); });

  AnimatedButton& toSecond =
      MenuButton("SecondButton", c, "MenuProfile", {-250, -190}, {460, 110}, ButtonLook::Bubble, ButtonClickFX());
  ObjRef<StateView> target(&second);
  toSecond.OnClick.AddListener([target] {
    if (StateViewManager* svm = StateViewManager::instance()) svm->ShowStateView(target.get());
  });
  AnimatedButton& link = DevButton("LinkButton", c, "example.org", {250, -190}, {460, 110}, ButtonLook::SpriteSwap);
  Picture("LinkIcon", &link.transform(), "ui/link", {-180, 0}, {60, 60}, kInk);
  link.sceneObject().AddComponent<OpenLink>().url = "https://example.org/";

  // The wheel: the stick points at one of four buttons around the pointer.
  UiRect& wheel = PlacedRect("Wheel", c, {0, -600}, {460, 460});
  Picture("WheelRing", &wheel, "ui/wheel_ring", {0, 0}, {420, 420}, kWhite);
  const glm::vec2 spots[] = {{0, kWheelRadius}, {kWheelRadius, 0}, {0, -kWheelRadius}, {-kWheelRadius, 0}};
  const char* spotNames[] = {"WheelUp", "WheelRight", "WheelDown", "WheelLeft"};
  for (int i = 0; i < 4; ++i) {
    AnimatedButton& b = MenuButton(spotNames[i], &wheel, "", spots[i], {110, 110}, ButtonLook::Bubble, ButtonClickFX());
    b.navigation.mode = Navigation::Mode::None;  // reached by the stick only
  }
  UiImage& pointer = Picture("WheelPointer", &wheel, "ui/wheel_pointer", {0, 0}, {90, 90}, kCraneYellow);
  auto& selector = wheel.sceneObject().AddComponent<WheelSelector>();
  selector.selector = static_cast<UiRect*>(&pointer.transform());
  selector.radius = kWheelRadius;
  selector.canvas = canvas.sceneObject().GetComponent<Canvas>();
  selector.m_Raycaster = canvas.sceneObject().GetComponent<GraphicRaycaster>();
  selector.interactiveOnStart = true;  // the game itself never turns a wheel on
}

void BuildSecond(StateView& second, StateView& controls) {
  Transform* s = &second.transform();
  UiImage& panel = Picture("SecondPanel", s, "ui/panel_square", {0, 0}, {900, 900});
  Transform* p = &panel.transform();
  KeyLabel("Title", p, "ProfileTitle", {0, 330}, {800, 110}, 64, true).bold = true;
  KeyLabel("Text", p, "NewUser", {0, 120}, {780, 260}, 42);
  UiImage& crane = Picture("Crane", p, "ui/logo_crane", {0, -110}, {200, 200});
  Loop(crane.sceneObject(), SharedLoopAnimations::AvailableAnimations::Hover, 24.0f, 0.9f);
  AnimatedButton& back =
      MenuButton("BackButton", p, "ButtonBack", {0, -330}, {460, 120}, ButtonLook::Bubble, ButtonClickFX());
  ObjRef<StateView> target(&controls);
  back.OnClick.AddListener([target] {
    if (StateViewManager* svm = StateViewManager::instance()) svm->ShowStateView(target.get());
  });
  auto& fall = second.sceneObject().AddComponent<FallInOpen>();
  fall.panel = static_cast<UiRect*>(&panel.transform());
  fall.view = &second;
  second.rememberPreviouslySelected = true;
}

}  // namespace

void BuildUiSandbox() {
  RegisterUiTemplates();
  NewObject("Locale").AddComponent<SetLocale>();
  SceneObject& cam = NewObject("Main Camera");
  auto& camera = cam.AddComponent<Camera>();
  camera.orthographicSize = 180.0f;                              // the harbour's scale, so the art is drawn as sharp
  camera.backgroundColor = Color(0.184f, 0.431f, 0.620f, 1.0f);  // harbour_blue
  cam.transform().SetPosition({0, 0, -100});

  // A logo in the world behind the menus, picked at random and bobbing.
  SceneObject& logo = NewObject("Logo");
  logo.transform().SetPosition({75, -150, 0});
  logo.transform().SetLocalScale(glm::vec3(0.6f));
  logo.AddComponent<SpriteRenderer>();
  logo.AddComponent<LogoCard>().logos = {Sprites::Load("ui/logo_crane"), Sprites::Load("ui/logo_ship")};
  Loop(logo, SharedLoopAnimations::AvailableAnimations::Hover, 6.0f, 0.5f);

  game_scene::BuildInput();  // the player's actuators: Use for the cursor, the stick for the wheel
  EventSystemObject().AddComponent<SandboxTrace>();
  UiRect& canvas = OverlayCanvas("Menus", kMenuCanvasOrder);
  auto& svm = canvas.sceneObject().AddComponent<StateViewManager>();
  StateView& header = NewView("Header", &canvas);
  header.showCursor = false;
  StateView& controls = NewView("Controls", &canvas);
  controls.showStatic = true;
  controls.rememberPreviouslySelected = true;
  StateView& second = NewView("Second", &canvas);
  BuildHeader(header);
  BuildControls(canvas, controls, second);
  BuildSecond(second, controls);
  svm.staticView = &header;
  svm.initialyOpen = &controls;

  CursorBar(kMenuCanvasOrder, 136);

  Templates::Get(SceneLoader::TEMPLATE_NAME).Instantiate();
}

}  // namespace qs
