// "MainMenu": the first scene. The harbour at rest behind the menus (its sky, the city, the sea
// with a ship at the berth, the quay), the menus' theme, and three views under one manager:
// the main menu (title, the player's card, play, expert, ranking, profile, the version line),
// the profile screen and the ranking screen. The welcome of a new player and the exit question
// are the overlay popup's. The screenshot key and the frame-rate limit live here too.
#include <string>

#include "content/game_scene.h"
#include "content/main_menu_layout.h"
#include "content/scenes.h"
#include "content/ui_builders.h"
#include "content/ui_templates.h"
#include "data/game_status_so.h"
#include "data/player_profile_so.h"
#include "data/profile.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/content/localization.h"
#include "platform/content/resources.h"
#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "screens/countries_dropdown.h"
#include "screens/key_binding_button.h"
#include "screens/main_menu_state_view.h"
#include "screens/mute_music_button.h"
#include "screens/player_profile_state_view.h"
#include "screens/ranking_view.h"
#include "screens/set_locale.h"
#include "screens/tiny_profile.h"
#include "ui/animated_button.h"
#include "ui/animations/shared_loop_animations.h"
#include "ui/scene_loader.h"
#include "ui/state_view_manager.h"
#include "utilities/display_settings.h"
#include "utilities/screenshot_utility.h"

namespace qs {
namespace {

using namespace ui_content;
namespace M = main_menu_layout;

// Three functions each build one view under a shared canvas and return it, and BuildMainMenuScene
// runs them and then joins the results. A link between two views is made only once both exist, so
// buttons that lead to another view stay unconnected in their own builder and are wired
// afterwards. Handlers that act on a view carry an ObjRef to it and test it at the click. The
// ranking's rows are not built with the scene: they are registered as templates, and the ranking
// view is given their names. The menus' music button works in two steps, one listener changing the
// mute setting and a later one applying it to the theme.
constexpr Color kMist{0.894f, 0.910f, 0.922f, 1.0f};      // mist
constexpr Color kConcrete{0.769f, 0.737f, 0.678f, 1.0f};  // concrete
constexpr Color kHarbourBlue{0.184f, 0.431f, 0.620f, 1.0f};

// Creates a full-canvas root and puts the view component T on it, so the positions given to its
// children count from the canvas centre. The CanvasGroup goes on first and is therefore already
// present when T is added. All three views get the same 0.4 animation time and show the cursor.
template <class T>
T& ViewOn(const std::string& name, Transform* canvas) {
  UiRect& root = NewUiRect(name, canvas);
  root.StretchToParent();
  root.sceneObject().AddComponent<CanvasGroup>();
  auto& view = root.sceneObject().AddComponent<T>();
  view.animationTime = 0.4f;
  view.showCursor = true;
  return view;
}

// The scale of amount depends on the motion: the calls here pass 5 to 30 for Hover but 0.04 to
// 0.08 for Squeeze, so a value can't be carried over from one to the other.
void Loop(SceneObject& o, SharedLoopAnimations::AvailableAnimations motion, float amount, float speed) {
  auto& loop = o.AddComponent<SharedLoopAnimations>();
  loop.itemAnimation = motion;
  loop.changeInValue = amount;
  loop.animationSpeed = speed;
}

// Adds a listener and leaves earlier ones in place. The music button relies on this, as it gets
// one listener in BuildMenu and another in BuildMainMenuScene.
template <class F>
void OnClick(AnimatedButton& button, F action) {
  button.OnClick.AddListener(std::move(action));
}

// The harbour at rest: on a canvas below the menus, drawn in the game's own pictures.
void BuildBackdrop() {
  UiRect& canvas = OverlayCanvas("Backdrop", 0);
  // The horizon lies at y = -320. The sky reaches from there to the canvas top (320 ± 640 gives
  // -320 to 960), and the skyline stands on it because its centre is raised by 74, half its height
  // of 148.
  Picture("Sky", &canvas, "sky/day_end", {0, 320}, {1080, 1280});
  Picture("Sun", &canvas, "sky_bodies/sun", {360, 560}, {150, 150});
  Picture("City", &canvas, "city/skyline", {0, -320 + 74}, {1080, 148});
  // The sea hangs from the horizon: a centre of -516 and a height of 393 give -319.5 at the top
  // and -712.5 at the bottom, where the quay begins. Changing one height means moving its
  // neighbours, or a gap opens.
  Picture("Sea", &canvas, "sea/sea", {0, -320 - 196}, {1080, 393}, Color(0.659f, 0.824f, 0.894f, 1.0f));
  UiImage& hull = Picture("Ship", &canvas, "ship/hull", {150, -560}, {720, 200});
  Loop(hull.sceneObject(), SharedLoopAnimations::AvailableAnimations::Hover, 5.0f, 0.35f);
  UiImage& gull = Picture("Seagull", &canvas, "wildlife/seagull_fly_a", {-260, 20}, {90, 50});
  Loop(gull.sceneObject(), SharedLoopAnimations::AvailableAnimations::Hover, 30.0f, 0.5f);
  // Spans -960 to -712, so it ends at the canvas bottom. The edge strip, from -723 to -709, covers
  // the seam with the sea.
  Picture("Quay", &canvas, "", {0, -836}, {1080, 248}, kConcrete);
  Picture("QuayEdge", &canvas, "", {0, -716}, {1080, 14}, kSteel);
}

// Builds the main menu and wires what it can do alone: play, expert and the mute toggle. The
// returned view still lacks its profileStateView, which the caller sets once that view exists.
MainMenuStateView& BuildMenu(Transform* canvas, GameStatusSO* status, FXSO* click) {
  auto& view = ViewOn<MainMenuStateView>("MainMenu", canvas);
  Transform* v = &view.transform();
  view.gameStatus = status;

  // The game's name is shown as it stands and is no localisation key, hence a plain label where
  // the buttons use keys.
  TextLabel& title = PlainLabel("Title", v, "QUAYSIDE", {0, 760}, {900, 150}, 120);
  title.bold = true;
  title.color = kCraneYellow;
  Loop(title.sceneObject(), SharedLoopAnimations::AvailableAnimations::Squeeze, 0.04f, 0.6f);
  UiImage& logo = Picture("Logo", v, "ui/logo_crane", {0, 540}, {240, 240});
  Loop(logo.sceneObject(), SharedLoopAnimations::AvailableAnimations::Hover, 14.0f, 0.5f);

  view.tinyProfile = &PlayerCard("Card", v, M::kCardAt, M::kCardSize);

  AnimatedButton& play = MenuButton("PlayButton", v, "MenuPlay", M::kPlayAt, M::kWideButton, ButtonLook::Bubble, click);
  AnimatedButton& expert =
      MenuButton("ExpertButton", v, "MenuExpertMode", M::kExpertAt, M::kWideButton, ButtonLook::Bubble, click);
  // A child of the expert button, so it is placed from that button's centre. Before the tilt it
  // spans x 140 to 360 and y 30 to 94, which puts it 30 past the button's right edge (330) and 19
  // above its top (75).
  UiImage& badge =
      Picture("NewModeLabel", &expert.transform(), "", {250, 62}, {220, 64}, Color(0.910f, 0.255f, 0.184f, 1));
  // A negative angle about z tilts the badge clockwise. The text is its child and tilts, squeezes
  // and hides with it.
  badge.transform().SetLocalRotation(glm::angleAxis(glm::radians(-8.0f), glm::vec3(0, 0, 1)));
  TextLabel& badgeText = KeyLabel("NewModeText", &badge.transform(), "MenuNewMode", {0, 0}, {210, 60}, 30, true);
  badgeText.bold = true;
  badgeText.color = kWhite;
  Loop(badge.sceneObject(), SharedLoopAnimations::AvailableAnimations::Squeeze, 0.08f, 1.2f);
  view.newModeLabel = &badge.sceneObject();
  view.expertModeButton = &expert;

  // These two open views that are built after this one, so they get no listener here.
  // BuildMainMenuScene finds them by object name, and a renamed button would be left without its
  // action.
  AnimatedButton& ranking =
      MenuButton("RankingButton", v, "MenuRanking", M::kRankingAt, M::kHalfButton, ButtonLook::Bubble, click);
  AnimatedButton& profile =
      MenuButton("ProfileButton", v, "MenuProfile", M::kProfileAt, M::kHalfButton, ButtonLook::Bubble, click);

  AnimatedButton& music = MenuButton("MusicButton", v, "", M::kMusicAt, {120, 120}, ButtonLook::Bubble, click);
  UiImage& icon = Picture("MusicIcon", &music.transform(), "ui/music_on", {0, 0}, {90, 90}, kInk);
  auto& mute = music.sceneObject().AddComponent<MuteMusicButton>();
  mute.musicSprites = {Sprites::Load("ui/music_on"), Sprites::Load("ui/music_off")};
  mute.musicImage = &icon;
  // Captures the component by reference, not through an ObjRef, because it sits on the same object
  // as the button that holds this listener.
  OnClick(music, [&mute] { mute.ToggleMuteMusic(); });

  TextLabel& version = PlainLabel("Version", v, "", M::kVersionAt, {800, 50}, 30);
  version.color = kInk;
  view.versionInfo = &version;

  ObjRef<MainMenuStateView> ref(&view);
  OnClick(play, [ref] {
    if (ref) ref->Play();
  });
  OnClick(expert, [ref] {
    if (ref) ref->PlayExpertMode();
  });
  (void)ranking;
  (void)profile;
  return view;
}

// A caption over a control, left-aligned like the control's text.
void Caption(const std::string& name, Transform* parent, const std::string& key, glm::vec2 centre, float width) {
  // Takes the centre, not the left edge, so a caller that wants the text to start at x passes x
  // plus half the width.
  TextLabel& l = KeyLabel(name, parent, key, centre, {width, 50}, 32, true);
  l.alignment = TextAnchor::MiddleLeft;
  l.bold = true;
  l.color = kHarbourDeep;
}

// Builds the profile form and hands the view a pointer to each control it reads or fills. The way
// back to the menu and onProfileSaved are set by the caller.
PlayerProfileStateView& BuildProfile(Transform* canvas, FXSO* click) {
  auto& view = ViewOn<PlayerProfileStateView>("Profile", canvas);
  // The dimmer and the panel are both raycast targets, so a press between the controls ends on
  // them and does not reach what lies behind.
  Cover("Dim", &view.transform(), Color(kInk.r, kInk.g, kInk.b, 0.35f)).raycastTarget = true;
  UiImage& panel = Picture("Panel", &view.transform(), "ui/panel_tall", {0, 0}, M::kProfilePanel);
  panel.raycastTarget = true;
  Transform* p = &panel.transform();
  KeyLabel("Title", p, "ProfileTitle", {0, 770}, {900, 100}, 64, true).bold = true;

  // Captions add half their width to this: -400 + 300 for a width of 600, -400 + 170 for the
  // language caption's 340. The 800-wide fields, centred on 0, begin at the same -400.
  const float left = -400;  // the controls' left edge
  Caption("NicknameCaption", p, "ProfileNickname", {left + 300, 680}, 600);
  // The positions of this field, the dock name, the countries and the save button are repeated in
  // the layout header as kNicknameAt, kDocknameAt, kCountryAt and kSaveAt. Move both together,
  // since the window tests go by the header. The length limits come from the view, so the field
  // and the view share one value.
  view.nicknameInput = &TextField("NicknameInput", p, "ProfileNickname", {0, 615}, {800, 90}, 40,
                                  PlayerProfileStateView::NICKNAME_LIMIT, kSteelLight);
  Caption("DocknameCaption", p, "ProfileDockName", {left + 300, 535}, 600);
  view.docknameInput = &TextField("DocknameInput", p, "ProfileDockName", {0, 470}, {800, 90}, 40,
                                  PlayerProfileStateView::DOCKNAME_LIMIT, kSteelLight);
  Caption("CountryCaption", p, "ProfileCountry", {left + 300, 390}, 600);
  Dropdown& countries = DropdownBox("CountriesDropdown", p, {0, 325}, {800, 90}, 38, kSteelLight);
  countries.listStyle.maxListHeight = 760;
  // The target dropdown is set before BuildOptions runs, so the options have somewhere to go and
  // are in place by the time the view receives the control.
  auto& fill = countries.sceneObject().AddComponent<CountriesDropdown>();
  fill.dropdown = &countries;
  fill.BuildOptions();
  view.countriesDropdown = &countries;

  // The character: the card's picture follows the toggle.
  Caption("CharacterCaption", p, "ProfileCharacter", {left + 300, 235}, 600);
  // Starts as the boy to match the toggle below, which starts off. After that the toggle's
  // listener calls ShowCharacter, so a change to one starting state needs the other changed too.
  UiImage& portrait = Picture("CharacterPicture", p, "ui/character_boy", {-310, 140}, {150, 150});
  Toggle& girl = LabeledToggle("IsGirlToggle", p, "ProfileGirl", {80, 140}, false, {420, 90}, 34, true);
  view.characterImage = &portrait;
  view.boyCharacter = Sprites::Load("ui/character_boy");
  view.girlCharacter = Sprites::Load("ui/character_girl");
  view.isGirlToggle = &girl;

  view.playOnlineToggle =
      &LabeledToggle("PlayOnlineToggle", p, "ProfilePlayOnline", {-210, 30}, false, {400, 84}, 30, true);
  view.tutorialToggle = &LabeledToggle("TutorialToggle", p, "ProfileTutorial", {210, 30}, true, {400, 84}, 30, true);
  view.invertYAxisToggle =
      &LabeledToggle("InvertYAxisToggle", p, "ProfileInvertYAxis", {-210, -60}, true, {400, 84}, 30, true);
  view.muteMusicToggle =
      &LabeledToggle("MuteMusicToggle", p, "ProfileMuteMusic", {210, -60}, false, {400, 84}, 30, true);
  TextLabel& privacy = KeyLabel("PrivacyNote", p, "ProfilePrivacyNote", {0, -150}, {820, 90}, 24);
  privacy.color = kHarbourDeep;

  Caption("LanguageCaption", p, "ProfileLanguage", {left + 170, -235}, 340);
  Dropdown& language = DropdownBox("LanguageDropdown", p, {170, -235}, {460, 84}, 36, kSteelLight);
  // Each language is written in its own tongue and isn't translated. The listener below passes the
  // chosen id to ChangeLanguage, so the order of this list carries meaning and must agree with
  // that method.
  language.AddOptions({"English", "Français", "Español"});
  view.languageDropdown = &language;

  Caption("KeysCaption", p, "ProfileKeys", {left + 300, -325}, 600);
  // Paired with CraneAction by position, as the loop casts i to the enum. The loop runs to
  // kCraneActionCount, so another action needs an entry here as well, or the index runs past the
  // array.
  const char* actions[] = {"KeyLeft", "KeyRight", "KeyLower", "KeyRaise"};
  for (int i = 0; i < InputMapper::kCraneActionCount; ++i) {
    // Gives -300, -100, 100 and 300: buttons 180 wide at a step of 200 leave gaps of 20.
    const float x = -300 + 200 * static_cast<float>(i);
    TextLabel& name = KeyLabel(std::string(actions[i]) + "Caption", p, actions[i], {x, -385}, {190, 44}, 26, true);
    name.color = kHarbourDeep;
    AnimatedButton& key =
        MenuButton(std::string(actions[i]) + "Button", p, "", {x, -450}, {180, 84}, ButtonLook::Tint, click);
    // Built empty and handed to the KeyBindingButton, which holds it as its key label.
    TextLabel& keyName = PlainLabel(std::string(actions[i]) + "Key", &key.transform(), "", {0, 0}, {160, 70}, 30);
    keyName.bold = true;
    auto& binding = key.sceneObject().AddComponent<KeyBindingButton>();
    binding.action = static_cast<InputMapper::CraneAction>(i);
    binding.keyLabel = &keyName;
    OnClick(key, [&binding] { binding.Listen(); });
  }

  AnimatedButton& save =
      MenuButton("SaveButton", p, "ButtonSave", {-235, -620}, M::kPanelButton, ButtonLook::Bubble, click);
  AnimatedButton& back =
      MenuButton("BackButton", p, "ButtonBack", {235, -620}, M::kPanelButton, ButtonLook::Bubble, click);

  // Each handler below copies this handle, and one that finds it empty does nothing.
  ObjRef<PlayerProfileStateView> ref(&view);
  view.nicknameInput->onValueChanged.AddListener([ref](const std::string&) {
    if (ref) ref->UpperCaseName();
  });
  view.docknameInput->onValueChanged.AddListener([ref](const std::string&) {
    if (ref) ref->UpperCaseDock();
  });
  language.onValueChanged.AddListener([ref](int id) {
    if (ref) ref->ChangeLanguage(id);
  });
  OnClick(save, [ref] {
    if (ref) ref->Save();
  });
  OnClick(back, [ref] {
    if (ref) ref->Back();
  });
  girl.onValueChanged.AddListener([ref](bool isGirl) {
    if (ref) ref->ShowCharacter(isGirl);
  });
  return view;
}

// A row of the ranking: the nickname over the dock name and country, the score at the right;
// "Own" frames the player's own row.
SceneObject& BuildRankingRow(Transform* parent, bool first) {
  // Anchored to the middle of the parent's top edge, so a row's position is measured down from the
  // top of the list's content. The flag changes only the template name and the background, white
  // or mist.
  UiRect& row = NewUiRect(first ? M::kRowTemplateA : M::kRowTemplateB, parent);
  row.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  row.SetSizeDelta(M::kRowSize);
  auto& back = row.sceneObject().AddComponent<UiImage>();
  back.color = first ? kWhite : kMist;
  back.raycastTarget = false;
  // Named by the view's own constant so that both sides agree on it. With a row 880 wide the
  // centre is -440 + 8 = -432, which sets the 16-wide strip flush with the left edge. It starts
  // hidden, so an ordinary row needs no extra step.
  UiImage& own =
      Picture(RankingView::OWN_ROW_MARK, &row, "", {-M::kRowSize.x / 2 + 8, 0}, {16, M::kRowSize.y}, kCraneYellow);
  own.sceneObject().SetActive(false);
  // Spans x -420 to 200, just right of the strip's end at -424. The 600-wide texts inside end at
  // 190, exactly where the score's box (300 ± 110) begins.
  UiRect& panel = PlacedRect("Panel", &row, {-110, 0}, {620, M::kRowSize.y});
  TextLabel& name = PlainLabel("Name", &panel, "", {0, 24}, {600, 50}, 36);
  name.alignment = TextAnchor::MiddleLeft;
  name.bold = true;
  TextLabel& dock = PlainLabel("Dock", &panel, "", {0, -24}, {600, 56}, 22);
  dock.alignment = TextAnchor::MiddleLeft;
  dock.color = kHarbourDeep;
  TextLabel& score = PlainLabel("Score", &row, "", {300, 0}, {220, M::kRowSize.y}, 44);
  score.alignment = TextAnchor::MiddleRight;
  score.bold = true;
  return row.sceneObject();
}

// Builds the ranking with an empty list, and connects the four table buttons. The back button is
// only stored on the view, because its target, the menu, isn't known here.
RankingView& BuildRanking(Transform* canvas, FXSO* click) {
  auto& view = ViewOn<RankingView>("Ranking", canvas);
  Cover("Dim", &view.transform(), Color(kInk.r, kInk.g, kInk.b, 0.35f)).raycastTarget = true;
  UiImage& panel = Picture("Panel", &view.transform(), "ui/panel_tall", {0, 0}, M::kProfilePanel);
  panel.raycastTarget = true;
  Transform* p = &panel.transform();
  KeyLabel("Title", p, "MenuRanking", {0, 770}, {900, 100}, 64, true).bold = true;
  AnimatedButton& country =
      MenuButton("CountryButton", p, "RankingCountry", {-235, 640}, M::kPanelButton, ButtonLook::Tint, click);
  AnimatedButton& world =
      MenuButton("WorldButton", p, "RankingWorld", {235, 640}, M::kPanelButton, ButtonLook::Tint, click);
  AnimatedButton& classic =
      MenuButton("ClassicButton", p, "RankingClassic", {-235, 510}, M::kPanelButton, ButtonLook::Bubble, click);
  AnimatedButton& expert =
      MenuButton("ExpertTableButton", p, "RankingExpert", {235, 510}, M::kPanelButton, ButtonLook::Bubble, click);

  UiRect& list = PlacedRect("List", p, {0, -30}, M::kListSize);
  list.sceneObject().AddComponent<RectMask>();
  auto& listBack = list.sceneObject().AddComponent<UiImage>();
  listBack.color = Color(kInk.r, kInk.g, kInk.b, 0.08f);
  listBack.raycastTarget = true;  // the list scrolls by a drag anywhere on it
  // Stretched across the list's width and pinned to its top edge. The height starts at zero, and
  // with the pivot at the top any height it is given extends downwards while the first row stays
  // put.
  UiRect& content = NewUiRect("Content", &list);
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1.0f});
  content.SetSizeDelta({0, 0});
  content.SetAnchoredPosition({0, 0});
  auto& scroll = list.sceneObject().AddComponent<ScrollRect>();
  scroll.content = &content;
  scroll.horizontal = false;

  // Created after the list and centred on the same point, so it lies over the rows.
  UiImage& wheel = Picture("LoadingWheel", p, "ui/loading_wheel", {0, -30}, {180, 180}, kWhite);
  AnimatedButton& back =
      MenuButton("BackButton", p, "ButtonBack", {0, -700}, M::kPanelButton, ButtonLook::Bubble, click);

  view.countryButton = &country;
  view.worldButton = &world;
  view.loadingWheel = &wheel;
  view.backButton = &back;
  view.rankingContentParent = &content;
  // These are names, not objects, so they must match what RegisterMainMenuTemplates registers.
  // Both sides use the layout constants.
  view.rankingUserTemplateA = M::kRowTemplateA;
  view.rankingUserTemplateB = M::kRowTemplateB;
  // The step from one row to the next: 110 + 10 = 120, so the 1000-high list shows a little over
  // eight rows.
  view.rowHeight = M::kRowSize.y + 10;

  ObjRef<RankingView> ref(&view);
  OnClick(country, [ref] {
    if (ref) ref->ShowCountry();
  });
  OnClick(world, [ref] {
    if (ref) ref->ShowWorld();
  });
  OnClick(classic, [ref] {
    if (ref) ref->SetBasicTable();
  });
  OnClick(expert, [ref] {
    if (ref) ref->SetExpertTable();
  });
  return view;
}

// Looks the manager up at the click and doesn't capture it, so a click with no manager present
// does nothing.
void ShowOnClick(AnimatedButton& button, StateView& target) {
  ObjRef<StateView> t(&target);
  OnClick(button, [t] {
    if (StateViewManager* svm = StateViewManager::instance()) svm->ShowStateView(t.get());
  });
}

// Searches below the view's own transform, so equal names in different views, such as the two
// BackButtons, don't clash. Null means either no such object or no AnimatedButton on it, and
// callers then skip the wiring without a message.
AnimatedButton* ButtonNamed(StateView& view, const char* path) {
  Transform* t = view.transform().Find(path);
  return t ? t->sceneObject().GetComponent<AnimatedButton>() : nullptr;
}

}  // namespace

void RegisterMainMenuTemplates() {
  Templates::RegisterForEveryRuntime(
      Template(M::kRowTemplateA, [](Transform* parent) -> SceneObject& { return BuildRankingRow(parent, true); }));
  Templates::RegisterForEveryRuntime(
      Template(M::kRowTemplateB, [](Transform* parent) -> SceneObject& { return BuildRankingRow(parent, false); }));
}

// Registers the templates before building anything, then goes from back to front: backdrop, input,
// views, links between views, music and the scene loader. The links have to follow all three
// builders, as each takes references to finished views.
void BuildMainMenuScene() {
  RegisterUiTemplates();
  RegisterMainMenuTemplates();
  NewObject("Locale").AddComponent<SetLocale>();
  SceneObject& display = NewObject("Display");
  display.AddComponent<SetFPSLimit>();
  display.AddComponent<ScreenshotUtility>();
  SceneObject& cam = NewObject("Main Camera");
  auto& camera = cam.AddComponent<Camera>();
  camera.orthographicSize = 180.0f;
  camera.backgroundColor = kHarbourBlue;
  cam.transform().SetPosition({0, 0, -100});

  BuildBackdrop();
  game_scene::BuildInput();  // the player's actuators: Use for the cursor
  EventSystemObject();

  GameStatusSO* status = Resources::Load<GameStatusSO>("GameStatus");
  FXSO* click = ButtonClickFX();
  UiRect& canvas = OverlayCanvas("Menus", kMenuCanvasOrder);
  auto& svm = canvas.sceneObject().AddComponent<StateViewManager>();
  MainMenuStateView& menu = BuildMenu(&canvas, status, click);
  PlayerProfileStateView& profile = BuildProfile(&canvas, click);
  RankingView& ranking = BuildRanking(&canvas, click);
  menu.profileStateView = &profile;
  profile.mainMenuStateView = &menu;
  ranking.menuView = &menu;
  ObjRef<MainMenuStateView> menuRef(&menu);
  // Assigned, not added like a click listener, so a second assignment would replace this one.
  profile.onProfileSaved = [menuRef] {
    if (menuRef) menuRef->ProfileSaved();
  };
  if (AnimatedButton* b = ButtonNamed(menu, "ProfileButton")) ShowOnClick(*b, profile);
  if (AnimatedButton* b = ButtonNamed(menu, "RankingButton")) ShowOnClick(*b, ranking);
  if (ranking.backButton) ShowOnClick(*ranking.backButton, menu);
  svm.initialyOpen = &menu;

  // The size follows the wide button: 150 + 40 = 190.
  CursorBar(kMenuCanvasOrder, M::kWideButton.y + 40);

  // The menus' theme, silent when the profile mutes the music.
  SceneObject& musicObject = NewObject("Music");
  auto& music = musicObject.AddComponent<AudioSource>();
  music.clip = AudioClips::Load("music_menu");
  music.loop = true;
  music.outputAudioMixerGroup = "Music";
  Profile* holder = Profile::instance();
  // Silent only when a profile is there and mutes the music; with no holder or no profile the
  // volume is full. Muting sets the volume and doesn't stop the source, so unmuting needs no
  // restart.
  music.volume = holder && holder->profile && holder->profile->muteMusic ? 0.0f : 1.0f;
  music.playOnAwake = true;

  // Here the theme follows the music button at once (the game's music follows it at its start).
  if (AnimatedButton* b = ButtonNamed(menu, "MusicButton")) {
    ObjRef<AudioSource> theme(&music);
    // Must be added after BuildMenu's listener on the same button: that one flips muteMusic and
    // this one reads the result. In the reverse order the volume would lag one click behind. The
    // profile is fetched anew each time, so a replaced one is still followed.
    OnClick(*b, [theme] {
      Profile* p = Profile::instance();
      if (theme && p && p->profile) theme->volume = p->profile->muteMusic ? 0.0f : 1.0f;
    });
  }

  SceneObject& loader = Templates::Get(SceneLoader::TEMPLATE_NAME).Instantiate();
  // The template has to carry a SceneLoader, since the result is used directly. The loader gets
  // the theme's source, so music must be set up before this point.
  loader.GetComponent<SceneLoader>()->music = &music;
}

}  // namespace qs
