// The scene's template objects: the two container looks, the effect visuals the presets name,
// the weather's clouds, waves and fog, the animals, the figures and the floating score label.
// Pictures face right as drawn (the seagull left); the game mirrors them by their heading.
// Registered by name, so presets (Effects/*.json) and pools find them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/game_layout.h"
#include "content/game_scene.h"
#include "content/game_scene_art.h"
#include "crane/container.h"
#include "crane/weight_mark.h"
#include "effects/lightning_flash.h"
#include "effects/visual_fx.h"
#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/animation_clip.h"
#include "platform/render/animator.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "scenery/captain.h"
#include "scenery/deck_bob.h"
#include "scenery/docker.h"
#include "scenery/ship_docker.h"
#include "ui/floating_score_label.h"

namespace qs::game_scene {
namespace {

namespace L = layout;

// What the templates keep for one runtime: the animator controllers made once (their frames are
// this runtime's sprites) and the turns that copies of one template take.
struct TemplateShare {
  std::map<std::string, std::shared_ptr<AnimatorController>> controllers;
  std::map<std::string, size_t> cloudCopies;
};

TemplateShare& Share() { return Runtime::Current().Service<TemplateShare>(); }

// The controller cached under `key`, made by `make` on first use.
template <class Make>
std::shared_ptr<AnimatorController> Controller(const std::string& key, Make make) {
  std::shared_ptr<AnimatorController>& c = Share().controllers[key];
  if (!c) c = make();
  return c;
}

// Weight classes read as traffic lights (Light, Medium, Heavy); the bars say it without colour.
const std::vector<Color> kWeightColors{Color(0.56f, 0.80f, 0.45f), Color(0.98f, 0.78f, 0.30f),
                                       Color(0.90f, 0.38f, 0.28f)};

SpriteRenderer& AddSprite(SceneObject& o, const std::string& art, const char* sortingLayer, int order) {
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = Art(art);
  r.SetSortingLayerName(sortingLayer);
  r.sortingOrder = order;
  return r;
}

// --- Containers --------------------------------------------------------------------------------

struct ContainerLook {
  const char* name;
  const char* art;
  glm::vec2 size;
  const char* layer;  // collision layer
  const char* sortingLayer;
  glm::vec3 logoAt;  // the campaign logo (first child) and the weight bars
  float logoScale;
  glm::vec3 markAt;
  float markScale;
};

SceneObject& BuildContainer(const ContainerLook& look, Transform* parent) {
  SceneObject& o = NewObject(look.name, parent);
  o.SetTag(kCargoTag);
  o.SetLayer(LayerIndex(look.layer));
  AddSprite(o, look.art, look.sortingLayer, 0);
  o.AddComponent<BoxCollider2D>().size = look.size;
  // Children sit a hair nearer than their container, so they draw right after it.
  SceneObject& logo = NewObject("Logo", &o.transform());
  logo.transform().SetLocalPosition(look.logoAt);
  logo.transform().SetLocalScale(glm::vec3(look.logoScale));
  AddSprite(logo, "containers/ong_logo", look.sortingLayer, 0).SetEnabled(false);
  SceneObject& mark = NewObject("Weight", &o.transform());
  mark.transform().SetLocalPosition(look.markAt);
  mark.transform().SetLocalScale(glm::vec3(look.markScale));
  auto& bars = AddSprite(mark, "containers/weight_light", look.sortingLayer, 0);
  auto& container = o.AddComponent<Container>();
  container.weightColors = kWeightColors;
  auto& weightMark = o.AddComponent<WeightMark>();
  weightMark.container = &container;
  weightMark.mark = &bars;
  weightMark.light = Art("containers/weight_light");
  weightMark.medium = Art("containers/weight_medium");
  weightMark.heavy = Art("containers/weight_heavy");
  return o;
}

const ContainerLook kShipLook{kShipContainerTemplate,
                              "containers/ship_container",
                              L::kShipContainerSize,
                              kShipLayer,
                              "Cargo",
                              {-3.0f, 1.5f, -0.01f},
                              0.7f,
                              {4.0f, -3.0f, -0.01f},
                              0.8f};
const ContainerLook kMuffiLook{kMuffiContainerTemplate,
                               "containers/muffi_container",
                               L::kMuffiContainerSize,
                               kDockLayer,
                               "Quay",
                               {-6.0f, 1.0f, -0.01f},
                               1.2f,
                               {8.5f, -4.5f, -0.01f},
                               1.3f};

// --- Effect visuals ----------------------------------------------------------------------------

struct Burst {
  const char* name;
  const char* art;
  int count;
  MinMax speed;
  MinMax size;
  MinMax lifetime;
  MinMax gravity;
  glm::vec3 offset;  // from the raise point (the trailer's exhaust sits on the truck)
  Color color;
};

// A one-shot burst of particles that returns to its pool once the last particle is gone.
SceneObject& BuildBurst(const Burst& b, Transform* parent) {
  SceneObject& root = NewObject(b.name, parent);
  SceneObject& o = NewObject("Particles", &root.transform());
  o.transform().SetLocalPosition(b.offset);
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.sprite = Art(b.art);
  ps.SetSortingLayerName("Foreground");
  ps.sortingOrder = 10;
  ps.main().loop = false;
  ps.main().playOnAwake = false;
  ps.main().duration = 0.2f;
  ps.main().startSpeed = b.speed;
  ps.main().startSize = b.size;
  ps.main().startLifetime = b.lifetime;
  ps.main().gravityModifier = b.gravity;
  ps.main().startRotation = MinMax(0.0f, 6.28f);
  ps.main().startColor = b.color;
  ps.emission().rateOverTime = 0.0f;
  ps.emission().bursts = {{0.0f, b.count}};
  ps.shape().shapeType = ParticleSystem::ShapeType::Circle;
  ps.shape().radius = 2.0f;
  ps.shape().angle = 180.0f;
  ps.colorOverLifetime().enabled = true;
  ps.colorOverLifetime().color = Gradient({{Color::white, 0.0f}}, {{1.0f, 0.0f}, {1.0f, 0.6f}, {0.0f, 1.0f}});
  ps.sizeOverLifetime().enabled = true;
  ps.sizeOverLifetime().size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.4f);
  auto& fx = root.AddComponent<VisualFX>();
  fx.fxType = VisualFX::FXType::Particles;
  fx.ps = &ps;
  return root;
}

const Burst kBursts[] = {
    {"LandingPerfectFX",
     "fx/landing_perfect",
     14,
     MinMax(25, 45),
     MinMax(3, 5),
     MinMax(0.5f, 0.9f),
     MinMax(0, 0),
     {0, 0, 0},
     Color::white},
    {"LandingGoodFX",
     "fx/landing_good",
     9,
     MinMax(18, 30),
     MinMax(2.5f, 4),
     MinMax(0.4f, 0.7f),
     MinMax(0, 0),
     {0, 0, 0},
     Color::white},
    {"LandingDustFX",
     "fx/dust",
     6,
     MinMax(6, 12),
     MinMax(3, 5),
     MinMax(0.4f, 0.7f),
     MinMax(0, 0),
     {0, 0, 0},
     Color::white},
    {"HitSparkFX",
     "fx/hit",
     10,
     MinMax(30, 50),
     MinMax(2.5f, 4),
     MinMax(0.3f, 0.5f),
     MinMax(4, 6),
     {0, 0, 0},
     Color::white},
    // The trailer's presets are raised at its cargo holder; the exhaust is on the truck's cab.
    {"MuffiExhaustFX",
     "fx/dust",
     7,
     MinMax(4, 9),
     MinMax(3, 6),
     MinMax(0.8f, 1.3f),
     MinMax(-0.6f, -0.3f),
     {25, -6, 0},
     Color(0.62f, 0.64f, 0.68f, 0.9f)},
};

// The lightning: a bolt hanging from the flashing cloud (the effect is raised there) and a
// white-out over the whole view, both fading out in half a second.
SceneObject& BuildLightningFlash(Transform* parent) {
  SceneObject& o = NewObject("LightningFlashFX", parent);
  SceneObject& bolt = NewObject("Bolt", &o.transform());
  bolt.transform().SetLocalPosition({0.0f, -3.0f, 0.0f});
  bolt.transform().SetLocalScale(glm::vec3(2.0f));
  auto& boltSprite = AddSprite(bolt, "weather/lightning_flash", "Sky", 25);
  SceneObject& sheet = NewObject("Flash", &o.transform());
  auto& sheetSprite = AddSprite(sheet, "weather/flash_sheet", "Foreground", 40);
  sheetSprite.color = Color(1, 1, 1, 0);
  auto& fx = o.AddComponent<LightningFlash>();
  fx.fxType = VisualFX::FXType::Sprite;
  fx.displayTime = 0.5f;
  fx.bolt = &boltSprite;
  fx.sheet = &sheetSprite;
  return o;
}

// --- Weather -----------------------------------------------------------------------------------

SceneObject& BuildCloud(const std::string& name, const std::string& art, Transform* parent) {
  SceneObject& o = NewObject(name, parent);
  AddSprite(o, art, "Sky", 20);
  return o;
}

// A wave's life: swell, crest curling over, breaking into foam (frames of weather/wave_N).
std::shared_ptr<AnimatorController> WaveController(const std::string& wave) {
  return Controller("wave:" + wave, [&wave] {
    auto c = std::make_shared<AnimatorController>();
    c->name = "wave";
    c->AddState("wave", AnimationClip::FromFrames("wave", Frames(wave, "abc"), 3.2f, false));
    return c;
  });
}

// A wave crest; its clip's length is how long it lives.
SceneObject& BuildWave(const std::string& name, const std::string& wave, float scale, Transform* parent) {
  SceneObject& root = NewObject(name, parent);
  SceneObject& o = NewObject("Crest", &root.transform());
  o.transform().SetLocalScale(glm::vec3(scale));
  // In front of the hull and the strip over its bottom: the open water is where waves show.
  AddSprite(o, wave + "_a", "Ship", 12);
  o.AddComponent<Animator>().SetController(WaveController(wave));
  return root;
}

SceneObject& BuildFog(const std::string& name, const std::string& art, Transform* parent) {
  SceneObject& o = NewObject(name, parent);
  // On the water: in front of the hull's waterline and the waves, behind the stacks (the
  // cargo layer) and the quay with its trailer, so it never washes out the containers.
  AddSprite(o, art, "Ship", 14).color = Color(1, 1, 1, 0);
  return o;
}

// --- Animals -----------------------------------------------------------------------------------

// One animator state of an animal, played from wildlife/<frames>_a, _b ... in `letters`.
struct AnimalClip {
  const char* state;
  const char* frames;
  const char* letters;
  float seconds;
  bool loop;
};

// An animal: its picture before the animator first runs, where it is drawn, and its states.
struct AnimalLook {
  const char* name;        // of the object
  const char* controller;  // of its animator's controller
  const char* firstFrame;
  const char* sortingLayer;
  int order;
  std::vector<AnimalClip> clips;
};

// Gliding with a slow sway; wings up, level, down, level; a harder, quicker beat.
const AnimalLook kSeagull{"Seagull",
                          "seagull",
                          "wildlife/seagull_idle_a",
                          "Sky",
                          30,
                          {{"seagull-idle", "wildlife/seagull_idle", "ab", 1.6f, true},
                           {"seagull-fly", "wildlife/seagull_fly", "abcb", 0.7f, true},
                           {"seagull-flutter", "wildlife/seagull_flutter", "abcb", 0.32f, true}}};
// Back surfaces, fin up, sinks; spout starts, spout high, dives as the tail rises, flukes up.
// Drawn in the open water, in front of the hull.
const AnimalLook kWhale{"Whale",
                        "whale",
                        "wildlife/whale_swim_a",
                        "Ship",
                        11,
                        {{"whale-swim", "wildlife/whale_swim", "abbc", 4.0f, false},
                         {"whale-tailblow", "wildlife/whale_tailblow", "abbcdd", 5.0f, false}}};

std::shared_ptr<AnimatorController> AnimalController(const AnimalLook& look) {
  auto c = std::make_shared<AnimatorController>();
  c->name = look.controller;
  for (const AnimalClip& clip : look.clips) {
    c->AddState(clip.state,
                AnimationClip::FromFrames(clip.state, Frames(clip.frames, clip.letters), clip.seconds, clip.loop));
  }
  return c;
}

// Every copy of an animal shares one controller, made with the first in the runtime.
SceneObject& BuildAnimal(const AnimalLook& look, const std::shared_ptr<AnimatorController>& controller,
                         Transform* parent) {
  SceneObject& o = NewObject(look.name, parent);
  AddSprite(o, look.firstFrame, look.sortingLayer, look.order);
  o.AddComponent<Animator>().SetController(controller);
  return o;
}

SceneObject& BuildSeagull(Transform* parent) {
  return BuildAnimal(kSeagull, Controller("seagull", [] { return AnimalController(kSeagull); }), parent);
}

SceneObject& BuildWhale(Transform* parent) {
  return BuildAnimal(kWhale, Controller("whale", [] { return AnimalController(kWhale); }), parent);
}

// --- Figures -----------------------------------------------------------------------------------

// The animator states a figure's code plays by name, from its frames (people/<figure>_<state>_a ...):
// a dock worker walks, idles, greets, laughs and cheers; the captain walks and gets angry; the
// ship's docker walks, idles and cheers. A figure without idle frames stands in its passing frame.
struct FigureKind {
  bool idles, greets, laughs, cheers, angers;
};
constexpr FigureKind kDockWorker{true, true, true, true, false};
constexpr FigureKind kCaptainKind{false, false, false, false, true};
constexpr FigureKind kShipDockerKind{true, false, false, true, false};

std::shared_ptr<AnimatorController> FigureController(const std::string& figure, const FigureKind& kind) {
  auto frames = [&figure](const char* state, std::string_view letters) {
    return Frames(figure + "_" + state, letters);
  };
  auto c = std::make_shared<AnimatorController>();
  c->name = figure;
  c->AddState("walk", AnimationClip::FromFrames("walk", frames("walk", "abcd"), 0.6f));
  c->AddState("idle", kind.idles ? AnimationClip::FromFrames("idle", frames("idle", "ab"), 1.6f)
                                 : AnimationClip::FromFrames("idle", frames("walk", "b"), 1.0f));
  if (kind.greets) c->AddState("greet", AnimationClip::FromFrames("greet", frames("greet", "abab"), 1.0f, false));
  if (kind.laughs) c->AddState("laugh", AnimationClip::FromFrames("laugh", frames("laugh", "abab"), 1.2f, false));
  if (kind.cheers) c->AddState("cheer", AnimationClip::FromFrames("cheer", frames("cheer", "abab"), 1.2f, false));
  if (kind.angers) c->AddState("angry", AnimationClip::FromFrames("angry", frames("angry", "abab"), 1.0f, false));
  c->SetDefaultState("idle");
  return c;
}

std::shared_ptr<AnimatorController> CachedController(const std::string& figure, const FigureKind& kind) {
  return Controller("figure:" + figure, [&] { return FigureController(figure, kind); });
}

// The picture a figure shows before its animator first runs.
std::string FirstFrame(const std::string& figure, const FigureKind& kind) {
  return figure + (kind.idles ? "_idle_a" : "_walk_b");
}

SceneObject& BuildDocker(const std::string& name, const std::string& figure, Transform* parent) {
  SceneObject& o = NewObject(name, parent);
  o.SetLayer(LayerIndex(kCrowdLayer));
  auto& sprite = AddSprite(o, FirstFrame(figure, kDockWorker), "Figures", 1);
  auto& animator = o.AddComponent<Animator>();
  animator.SetController(CachedController(figure, kDockWorker));
  auto& body = o.AddComponent<Rigidbody2D>();
  body.bodyType = RigidbodyType2D::Kinematic;
  // Workers meet when their feet's boxes touch.
  auto& feet = o.AddComponent<BoxCollider2D>();
  feet.isTrigger = true;
  feet.size = {6.0f, 4.0f};
  feet.offset = {0.0f, 2.0f};
  auto& docker = o.AddComponent<Docker>();
  docker.frontRowHeight = L::kCraneRailY;  // where the crane legs' feet stand
  docker.spriteRenderer = &sprite;
  docker.animator = &animator;
  docker.body = &body;
  return o;
}

// A deck figure: the root walks at the berth's height, its picture (a child) rides the ship.
struct DeckFigure {
  SpriteRenderer* sprite;
  Animator* animator;
};

DeckFigure BuildDeckBody(SceneObject& root, const std::string& figure, const FigureKind& kind, int order) {
  SceneObject& body = NewObject("Body", &root.transform());
  auto& sprite = AddSprite(body, FirstFrame(figure, kind), "Cargo", order);
  auto& animator = body.AddComponent<Animator>();
  animator.SetController(CachedController(figure, kind));
  auto& bob = body.AddComponent<DeckBob>();
  bob.picture = &sprite;
  bob.hullHalfWidth = L::kHullHalfWidth;
  return {&sprite, &animator};
}

SceneObject& BuildCaptain(Transform* parent) {
  SceneObject& o = NewObject("Captain", parent);
  const DeckFigure body = BuildDeckBody(o, "people/captain", kCaptainKind, 20);
  auto& captain = o.AddComponent<Captain>();
  captain.spriteRenderer = body.sprite;
  captain.animator = body.animator;
  return o;
}

SceneObject& BuildShipDocker(Transform* parent) {
  SceneObject& o = NewObject("ShipDocker", parent);
  const DeckFigure body = BuildDeckBody(o, "people/shipdocker", kShipDockerKind, 21);
  auto& docker = o.AddComponent<ShipDocker>();
  docker.spriteRenderer = body.sprite;
  docker.animator = body.animator;
  return o;
}

// --- Score label -------------------------------------------------------------------------------

std::shared_ptr<AnimatorController> CoinController() {
  return Controller("coin", [] {
    auto c = std::make_shared<AnimatorController>();
    c->name = "coin";
    // A little hop: a coin that stops mid-hop (a hit switches the animator off) still reads.
    auto hop = AnimationClip::Motion("coin-hop", 0.6f);
    hop->positionY = AnimationCurve({{0.0f, 0.0f}, {0.3f, 2.0f}, {0.6f, 0.0f}});
    c->AddState("hop", hop);
    return c;
  });
}

UiRect& UiChild(const char* name, Transform& parent, glm::vec2 position, glm::vec2 size) {
  SceneObject& o = Runtime::Current().scene().CreateObject<UiRect>(name, &parent);
  auto& r = static_cast<UiRect&>(o.transform());
  r.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  r.SetAnchoredPosition(position);
  r.SetSizeDelta(size);
  return r;
}

// The floating "+25" with its coin: the root carries the InGameScoreParticle the pool hands out.
SceneObject& BuildScoreLabel(Transform* parent) {
  SceneObject& root = NewObject(kScoreLabelTemplate, parent);
  auto& label = root.AddComponent<InGameScoreParticle>();

  SceneObject& canvasObject = Runtime::Current().scene().CreateObject<UiRect>("Canvas", &root.transform());
  auto& canvasRect = static_cast<UiRect&>(canvasObject.transform());
  canvasRect.SetSizeDelta({44.0f, 14.0f});
  auto& canvas = canvasObject.AddComponent<Canvas>();
  canvas.SetRenderMode(RenderMode::WorldSpace);
  canvas.SetSortingLayerName("UI");
  canvas.sortingOrder = 20;

  UiRect& medalRect = UiChild("Medal", canvasRect, {-9.0f, -0.5f}, {10.0f, 12.0f});
  auto& medal = medalRect.sceneObject().AddComponent<UiImage>();
  medal.sprite = Art("hud/medal");
  medal.raycastTarget = false;
  for (const char* part : {"Shadow", "Text"}) {
    const bool shadow = std::string(part) == "Shadow";
    UiRect& r = UiChild(part, canvasRect, shadow ? glm::vec2(11.6f, -0.6f) : glm::vec2(11.0f, 0.0f), {30.0f, 12.0f});
    auto& t = r.sceneObject().AddComponent<TextLabel>();
    t.fontSize = 9.0f;
    t.bold = true;
    t.alignment = TextAnchor::MiddleLeft;
    t.wordWrap = false;
    t.raycastTarget = false;
    t.color = shadow ? Color(0.11f, 0.15f, 0.19f, 0.7f) : Color::white;
    if (shadow) {
      label.textShadow = &t;
    } else {
      t.effect = TextEffect::Outline;
      t.effectColor = Color(0.11f, 0.15f, 0.19f, 0.9f);
      t.effectDistance = {0.5f, -0.5f};
      label.text = &t;
    }
  }
  label.medal = &medal;

  SceneObject& coin = NewObject("Coin", &root.transform());
  coin.transform().SetLocalPosition({-9.0f, 0.0f, -0.1f});
  auto& coinSprite = AddSprite(coin, "hud/coin", "UI", 21);
  auto& coinAnimator = coin.AddComponent<Animator>();
  coinAnimator.SetController(CoinController());
  label.coin = &coinSprite;
  label.animator = &coinAnimator;
  label.coinSprite = Art("hud/coin");
  label.noCoinSprite = Art("hud/no_coin");
  // Pops in past full size, settles, and shrinks away at the end of the float.
  label.growCurve = AnimationCurve({{0.0f, 0.2f}, {0.12f, 1.25f}, {0.25f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}});
  label.colorCode = {Color::white, Color(1.0f, 0.86f, 0.36f), Color(0.80f, 0.90f, 1.0f), Color(0.92f, 0.72f, 0.52f)};
  return root;
}

struct Named {
  std::string name;
  Template::Builder builder;
};

std::vector<Named> AllTemplates() {
  std::vector<Named> all;
  all.push_back({kShipContainerTemplate, [](Transform* p) -> SceneObject& { return BuildContainer(kShipLook, p); }});
  all.push_back({kMuffiContainerTemplate, [](Transform* p) -> SceneObject& { return BuildContainer(kMuffiLook, p); }});
  for (const Burst& b : kBursts) {
    all.push_back({b.name, [&b](Transform* p) -> SceneObject& { return BuildBurst(b, p); }});
  }
  all.push_back({"LightningFlashFX", BuildLightningFlash});
  // The weather draws clouds from the first templates only, more of them the heavier the cover:
  // the heaviest cover's template alternates the two biggest pictures, so all four are seen.
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "Cloud" + std::to_string(i);
    std::vector<std::string> arts = {"weather/cloud_" + std::to_string(i)};
    if (i == 3) arts.push_back("weather/cloud_4");
    all.push_back({name, [name, arts](Transform* p) -> SceneObject& {
                     return BuildCloud(name, arts[Share().cloudCopies[name]++ % arts.size()], p);
                   }});
  }
  const float waveScales[] = {0.9f, 1.4f, 2.2f};  // a gale's breakers stand out from a calm's swell
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "Wave" + std::to_string(i), wave = "weather/wave_" + std::to_string(i);
    const float scale = waveScales[i - 1];
    all.push_back(
        {name, [name, wave, scale](Transform* p) -> SceneObject& { return BuildWave(name, wave, scale, p); }});
  }
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "Fog" + std::to_string(i), art = "weather/fog_" + std::to_string(i);
    all.push_back({name, [name, art](Transform* p) -> SceneObject& { return BuildFog(name, art, p); }});
  }
  all.push_back({"Seagull", BuildSeagull});
  all.push_back({"Whale", BuildWhale});
  for (const auto& [templateName, art] : {std::pair<const char*, const char*>{"DockerA", "people/docker_1"},
                                          std::pair<const char*, const char*>{"DockerB", "people/docker_2"},
                                          std::pair<const char*, const char*>{"DockerC", "people/docker_3"}}) {
    const std::string name = templateName, figure = art;
    all.push_back({name, [name, figure](Transform* p) -> SceneObject& { return BuildDocker(name, figure, p); }});
  }
  all.push_back({"Captain", BuildCaptain});
  all.push_back({"ShipDocker", BuildShipDocker});
  all.push_back({kScoreLabelTemplate, BuildScoreLabel});
  return all;
}

}  // namespace

void RegisterTemplates() {
  for (Named& t : AllTemplates()) Templates::Register(Template(t.name, std::move(t.builder)));
}

const std::vector<std::string>& TemplateNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Named& t : AllTemplates()) n.push_back(t.name);
    return n;
  }();
  return names;
}

}  // namespace qs::game_scene
