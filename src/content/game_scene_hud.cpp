// The HUD and the game itself: the shift clock with its ring, the expert productivity bar, the
// radio speaker with its two bubbles, and the game manager with the music. The HUD lives in
// the world (world-space canvases in world units), so it is drawn crisp at the camera's scale
// and letterboxes with the harbour.
#include <string>

#include "content/game_layout.h"
#include "content/game_scene.h"
#include "content/game_scene_art.h"
#include "flow/game_manager.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/loop/runtime.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_fill.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "screens/localize.h"
#include "ui/productivity_bar.h"
#include "ui/radio_messages.h"
#include "ui/score_counter.h"
#include "ui/shift_clock.h"

namespace qs::game_scene {
namespace {

namespace L = layout;

constexpr Color kInk{0.11f, 0.15f, 0.19f, 1.0f};
constexpr Color kHarbourDeep{0.12f, 0.25f, 0.40f, 1.0f};

UiRect& NewRect(const char* name, Transform* parent) {
  SceneObject& o = Runtime::Current().scene().CreateObject<UiRect>(name, parent);
  return static_cast<UiRect&>(o.transform());
}

// A canvas drawn in the world, its rectangle in world units, placed by its pivot.
UiRect& WorldCanvas(const char* name, Transform* parent, glm::vec2 at, glm::vec2 size, int order,
                    glm::vec2 pivot = {0.5f, 0.5f}) {
  UiRect& r = NewRect(name, parent);
  r.SetPivot(pivot);
  r.SetSizeDelta(size);
  r.SetPosition({at.x, at.y, 0.0f});
  auto& canvas = r.sceneObject().AddComponent<Canvas>();
  canvas.SetRenderMode(RenderMode::WorldSpace);
  canvas.SetSortingLayerName("UI");
  canvas.sortingOrder = order;
  return r;
}

UiImage& Image(const char* name, UiRect& parent, const std::string& art) {
  UiRect& r = NewRect(name, &parent);
  r.StretchToParent();
  auto& image = r.sceneObject().AddComponent<UiImage>();
  image.sprite = Art(art);
  image.raycastTarget = false;
  return image;
}

// A text box given by its corner and size in the parent's rectangle (from its bottom-left).
TextLabel& Text(const char* name, UiRect& parent, glm::vec2 corner, glm::vec2 size, float fontSize) {
  UiRect& r = NewRect(name, &parent);
  r.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  r.SetPivot({0.0f, 0.0f});
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(corner);
  auto& label = r.sceneObject().AddComponent<TextLabel>();
  label.fontSize = fontSize;
  label.alignment = TextAnchor::MiddleCenter;
  label.raycastTarget = false;
  return label;
}

void BuildClock(GameSceneRefs& refs) {
  UiRect& root = WorldCanvas("Clock", nullptr, L::kClock, {30.0f, 30.0f}, 0);
  Image("Face", root, "hud/clock_face");
  UiImage& ring = Image("Ring", root, "hud/clock_ring");
  ring.type = UiImage::Type::Filled;
  ring.fillMethod = FillMethod::Radial360;
  ring.fillOrigin = static_cast<int>(Origin360::Top);
  ring.fillClockwise = true;
  ring.fillAmount = 0.0f;
  TextLabel& time = Text("Time", root, {5.0f, 9.5f}, {20.0f, 11.0f}, 6.6f);
  time.bold = true;
  time.wordWrap = false;
  time.color = kHarbourDeep;
  time.text = "00:00";
  auto& clock = root.sceneObject().AddComponent<Clock>();
  clock.clock = &time;
  clock.filler = &ring;
  clock.gameStatus = refs.data.status;
}

void BuildProductivityBar(GameSceneRefs& refs) {
  UiRect& root = WorldCanvas("ProductivityBar", nullptr, L::kProductivityBar, L::kProductivityBarSize, 0);
  Image("Frame", root, "hud/productivity_frame");
  UiImage& fill = Image("Fill", root, "hud/productivity_fill");
  fill.type = UiImage::Type::Filled;
  fill.fillMethod = FillMethod::Horizontal;
  fill.fillOrigin = static_cast<int>(OriginHorizontal::Left);
  fill.color = ProductivityBar::NORMAL_COLOR;
  auto& bar = root.sceneObject().AddComponent<ProductivityBar>();  // hides itself outside expert mode
  bar.filler = &fill;
  bar.gameStatus = refs.data.status;
}

// A speech bubble whose tail's tip (the picture's pivot) points right at the speaker, with
// its text box padded inside the outline.
Transform& Bubble(const char* name, Transform& radio, const std::string& art, glm::vec2 textCorner, glm::vec2 textSize,
                  float fontSize) {
  const SpriteRef picture = Art(art);
  const glm::vec2 size = picture ? picture->size : glm::vec2(100.0f, 20.0f);
  const glm::vec2 pivot = picture ? picture->pivot : glm::vec2(1.0f, 0.5f);
  UiRect& root = WorldCanvas(name, &radio, L::kBubbleTip, size, 10, pivot);
  Image("Picture", root, art);
  TextLabel& text = Text("Text", root, textCorner, textSize, fontSize);
  text.color = kInk;
  root.sceneObject().SetActive(false);
  return root;
}

// The radio speaks from the quay's front edge, where no play happens: the speaker at the
// bottom right, its bubbles to its left over the quay (they covered the spreader's way up).
void BuildRadio(GameSceneRefs& refs) {
  SceneObject& o = NewObject("Radio");
  o.transform().SetPosition({L::kSpeaker.x, L::kSpeaker.y, 0.0f});
  auto& radio = o.AddComponent<RadioMessages>();
  // The radio's own scale stays 1 (it wobbles about it); its mount makes it big enough to read.
  SceneObject& mount = NewObject("SpeakerMount", &o.transform());
  mount.transform().SetLocalScale(glm::vec3(L::kSpeakerScale));
  SceneObject& speaker = NewObject("Speaker", &mount.transform());
  auto& sprite = speaker.AddComponent<SpriteRenderer>();
  sprite.sprite = Art("radio/speaker");
  sprite.SetSortingLayerName("UI");
  sprite.sortingOrder = 11;
  radio.speaker = &speaker.transform();
  // Text boxes of the pictures (palette.md).
  radio.radiobubbleSmall =
      &Bubble("BubbleSmall", o.transform(), "radio/bubble_short", {5.5f, 3.5f}, {83.0f, 13.0f}, 6.0f);
  radio.radiobubbleBig = &Bubble("BubbleBig", o.transform(), "radio/bubble_long", {6.0f, 4.5f}, {145.0f, 23.0f}, 5.6f);
  radio.radioMessage = refs.data.radioMessage;
  refs.radio = &radio;
}

// The running score, top right: a plate with a coin and the points.
void BuildScoreCounter(GameSceneRefs& refs) {
  UiRect& root = WorldCanvas("ScoreCounter", nullptr, L::kScoreCounter, {40.0f, 14.0f}, 0);
  UiRect& plate = NewRect("Plate", &root);
  plate.StretchToParent();
  Image("Picture", plate, "hud/score_plate");
  TextLabel& points = Text("Points", plate, {13.0f, 1.5f}, {25.0f, 11.0f}, 8.0f);
  points.bold = true;
  points.wordWrap = false;
  points.color = Color::white;
  points.text = "0";
  auto& counter = root.sceneObject().AddComponent<ScoreCounter>();
  counter.text = &points;
  counter.pop = &plate;
  counter.gameStatus = refs.data.status;
}

// A gauge's name, shown in the player's first shift only (the icons stay).
void GaugeLabel(const char* name, Transform* parent, glm::vec3 at, const char* key, float width) {
  UiRect& root = WorldCanvas(name, parent, {at.x, at.y}, {width, 6.0f}, 2);
  if (parent) root.SetLocalPosition(at);
  UiRect& box = NewRect("Label", &root);
  box.StretchToParent();
  auto& label = box.sceneObject().AddComponent<TextLabel>();
  label.fontSize = 4.4f;
  label.bold = true;
  label.wordWrap = false;
  label.alignment = TextAnchor::MiddleCenter;
  label.raycastTarget = false;
  label.color = Color::white;
  label.effect = TextEffect::Outline;
  label.effectColor = kInk;
  label.effectDistance = {0.35f, -0.35f};
  // The run's locale is chosen after the scene is built, and the player may change it: the
  // binding keeps the legend in the current one.
  box.sceneObject().AddComponent<Localize>().label = key;
  root.sceneObject().AddComponent<FirstShiftLabel>().label = &box.sceneObject();
}

// Icons that say what the load gauge and the balance screen show, and their first-shift names.
void BuildGaugeLegends(GameSceneRefs& refs) {
  Picture("LoadIcon", "hud/icon_load", nullptr, {L::kWeightGauge.x, L::kWeightGaugeIconY, 0.0f}, "UI", 2)
      .transform()
      .SetLocalScale(glm::vec3(1.2f));
  GaugeLabel("LoadLabel", nullptr, {L::kWeightGauge.x, L::kWeightGaugeLabelY, 0.0f}, "GaugeLoad", 26.0f);
  if (refs.balanceScreen) {
    Picture("BalanceIcon", "hud/icon_balance", refs.balanceScreen, {L::kBalanceIconOffset, 0.0f, 0.0f}, "Cargo", 1);
    GaugeLabel("BalanceLabel", refs.balanceScreen, {0.0f, L::kBalanceLabelRise, 0.0f}, "GaugeBalance", 30.0f);
  }
}

void BuildGameManager(GameSceneRefs& refs) {
  SceneObject& o = NewObject("GameManager");
  // The music: the manager turns it down to nothing when the profile mutes it.
  auto& music = o.AddComponent<AudioSource>();
  music.clip = AudioClips::Load("music_harbour");
  music.loop = true;
  music.playOnAwake = true;
  music.outputAudioMixerGroup = "Music";
  auto& manager = o.AddComponent<GameManager>();
  manager.timetables = refs.data.timetables;
  manager.weathers = refs.data.weathers;
  manager.radio = refs.radio;
  manager.gameStatus = refs.data.status;
  manager.playerProfile = refs.profile;
  manager.scoreTemplate = Templates::Get(kScoreLabelTemplate);
  refs.gameManager = &manager;
  refs.music = &music;
}

}  // namespace

void BuildHud(GameSceneRefs& refs) {
  BuildClock(refs);
  BuildProductivityBar(refs);
  BuildScoreCounter(refs);
  BuildGaugeLegends(refs);
  BuildRadio(refs);
  BuildGameManager(refs);
}

}  // namespace qs::game_scene
