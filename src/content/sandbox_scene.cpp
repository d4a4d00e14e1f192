// "Sandbox": a development showcase of the runtime (--scene Sandbox). A few sprites in depth
// order, texts with the accents of our three languages, a radial fill, particles, an animated
// sprite, a trigger that logs when a moving box enters it, and a sound on the space bar.
#include <cmath>
#include <string>

#include "content/scenes.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/device/log.h"
#include "platform/input/input.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/animation_clip.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

// Sets up a set of independent exhibits in a single pass of BuildSandbox, and leaves all later
// change to components. Shuttle moves the box in the physics step, TriggerLogger reacts to the
// contact that follows, and SandboxControls handles the key and the ring once a frame. The
// pictures are SVG text held here and turned into sprites at build time; only the sound is loaded
// by name. Sprites and physics live in world units before the camera, while the texts and the ring
// hang from a canvas and are placed by anchors.
const char* kDisc = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2" viewBox="0 0 40 40">
  <circle cx="20" cy="20" r="18" fill="#f2b134"/><circle cx="20" cy="20" r="10" fill="#c9482b"/></svg>)SVG";
// Drawn in white so that the tint set on the image decides its colour.
const char* kRing = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2" viewBox="0 0 40 40">
  <circle cx="20" cy="20" r="16" fill="none" stroke="#ffffff" stroke-width="7"/></svg>)SVG";
const char* kFlagA = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="1.5" height="2" viewBox="0 0 30 40">
  <rect x="2" y="0" width="3" height="40" fill="#3b4a5a"/><path d="M5 2 L28 8 L5 16 Z" fill="#2f8fd8"/></svg>)SVG";
// Has the same box and pole as the first frame and only a different pennant, its tip at (24, 12),
// not (28, 8). The pole therefore stands still while the flag waves.
const char* kFlagB = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="1.5" height="2" viewBox="0 0 30 40">
  <rect x="2" y="0" width="3" height="40" fill="#3b4a5a"/><path d="M5 4 L24 12 L5 18 Z" fill="#2f8fd8"/></svg>)SVG";

// Moves back and forth through the trigger in the physics step.
class Shuttle : public Component {
 public:
  // The position comes straight from the clock, so no error builds up. x swings between -3 and 3
  // in about 4.2 seconds (2π / 1.5). That carries the box clear of the trigger on both sides, so
  // each crossing counts as a new entry. All three coordinates are written, so the z the box was
  // built with gives way to 0.
  void FixedUpdate() override {
    float x = 3.0f * std::sin(Time::time() * 1.5f);
    transform().SetPosition({x, -3.0f, 0.0f});
  }
};

// Logs each time something enters it.
class TriggerLogger : public Component {
 public:
  void OnTriggerEnter2D(Collider2D&) override { Log::Info("Sandbox: the box entered the trigger"); }
};

// Plays its sound on the space bar and fills the ring over time.
class SandboxControls : public Component {
 public:
  // Both pointers are filled in by BuildSandbox; Update skips the part whose pointer is null.
  AudioSource* source = nullptr;
  UiImage* ring = nullptr;
  void Update() override {
    // Reacts to the press alone, so holding the bar doesn't restart the sound every frame.
    if (source && Input::GetKeyDown(KeyCode::Space)) source->Play();
    // A quarter per second: the ring fills in 4 seconds, then drops to empty and starts over. At 5
    // seconds fmod(1.25, 1) gives 0.25.
    if (ring) ring->fillAmount = std::fmod(Time::time() * 0.25f, 1.0f);
  }
};

// Makes a coloured block out of the shared white sprite: the colour tints it and the scale sets
// its size, so no picture of its own is needed.
SceneObject& SolidSprite(const char* name, Color c, glm::vec3 pos, glm::vec3 scale, int order) {
  SceneObject& o = NewObject(name);
  o.transform().SetPosition(pos);
  o.transform().SetLocalScale(scale);
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = Sprites::White();
  r.color = c;
  r.sortingOrder = order;
  return o;
}

// Uses one point for both anchors, so nothing stretches with the parent: size is the full size and
// pos the offset from that point.
UiRect& UiChild(const char* name, Transform& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  SceneObject& o = Runtime::Current().scene().CreateObject<UiRect>(name, &parent);
  // The cast holds because the object was created with UiRect as its transform type.
  auto& r = static_cast<UiRect&>(o.transform());
  r.SetAnchors(anchor, anchor);
  r.SetAnchoredPosition(pos);
  r.SetSizeDelta(size);
  return r;
}

}  // namespace

void BuildSandbox() {
  SceneObject& cam = NewObject("Main Camera");
  auto& camera = cam.AddComponent<Camera>();
  camera.orthographicSize = 8.0f;
  camera.backgroundColor = Color(0.16f, 0.27f, 0.40f, 1.0f);
  cam.transform().SetPosition({0, 0, -10});

  // Depth order: the same layer and order, so depth decides (a smaller z is nearer).
  SolidSprite("far", Color(0.85f, 0.3f, 0.25f), {-1.0f, 2.0f, 5.0f}, {3, 3, 1}, 0);
  // Each square sits 1 to the right and 0.5 below the last, far less than its scale of 3, so they
  // overlap and the depth order can be seen.
  SolidSprite("middle", Color(0.95f, 0.75f, 0.2f), {0.0f, 1.5f, 0.0f}, {3, 3, 1}, 0);
  SolidSprite("near", Color(0.2f, 0.65f, 0.45f), {1.0f, 1.0f, -5.0f}, {3, 3, 1}, 0);

  SceneObject& disc = NewObject("disc");
  disc.transform().SetPosition({-2.5f, 3.5f, 0.0f});
  disc.AddComponent<SpriteRenderer>().sprite = Sprites::FromSvg(kDisc, "sandbox/disc");

  // An animated flag: two sprite frames, looping.
  SceneObject& flag = NewObject("flag");
  flag.transform().SetPosition({2.5f, 3.5f, 0.0f});
  // Gets no sprite here; the animator's clip supplies the frames.
  flag.AddComponent<SpriteRenderer>();
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState(
      "wave", AnimationClip::FromFrames(
                  "wave", {Sprites::FromSvg(kFlagA, "sandbox/flag_a"), Sprites::FromSvg(kFlagB, "sandbox/flag_b")},
                  0.5f, true));
  flag.AddComponent<Animator>().SetController(controller);

  SceneObject& sparks = NewObject("sparks");
  sparks.transform().SetPosition({0.0f, -6.0f, 0.0f});
  auto& ps = sparks.AddComponent<ParticleSystem>();
  ps.main().startLifetime = MinMax(1.0f, 2.0f);
  ps.main().startSpeed = MinMax(2.0f, 4.0f);
  ps.main().startSize = MinMax(0.15f, 0.35f);
  ps.main().startColor = MinMaxColor(Color(1.0f, 0.85f, 0.3f), Color(1.0f, 0.5f, 0.2f));
  // With lifetimes of 1 to 2 seconds, 30 a second settles at between 30 and 60 live particles.
  ps.emission().rateOverTime = 30.0f;
  ps.shape().shapeType = ParticleSystem::ShapeType::Circle;
  ps.shape().radius = 0.5f;

  // The trigger and the box that passes through it.
  SceneObject& trigger = NewObject("trigger");
  trigger.transform().SetPosition({0.0f, -3.0f, 0.0f});
  auto& zone = trigger.AddComponent<BoxCollider2D>();
  zone.size = {1.0f, 1.0f};
  zone.isTrigger = true;
  trigger.AddComponent<TriggerLogger>();
  SceneObject& box = SolidSprite("box", Color(0.9f, 0.9f, 0.95f), {-3.0f, -3.0f, -1.0f}, {0.8f, 0.8f, 1.0f}, 1);
  // Kinematic, so gravity doesn't pull against the position Shuttle writes in each physics step.
  box.AddComponent<Rigidbody2D>().bodyType = RigidbodyType2D::Kinematic;
  box.AddComponent<BoxCollider2D>().size = {1.0f, 1.0f};
  box.AddComponent<Shuttle>();

  // Texts with our languages' accents, and a radial fill.
  SceneObject& canvasObj = Runtime::Current().scene().CreateObject<UiRect>("Canvas");
  canvasObj.AddComponent<Canvas>();
  Transform& root = canvasObj.transform();
  const char* lines[] = {"Load the ship before the shift ends!", "Déchargez le navire : ça déménage à l’écluse !",
                         "¡Cuidado con la grúa, señor! ¿Pingüino o ñandú?"};
  for (int i = 0; i < 3; ++i) {
    // Anchored to the top centre and stepped down by 110: -90, -200, -310. At a height of 100 this
    // leaves 10 between the lines.
    UiRect& r = UiChild("text", root, {0.5f, 1.0f}, {0.0f, -90.0f - 110.0f * i}, {1040.0f, 100.0f});
    auto& label = r.sceneObject().AddComponent<TextLabel>();
    label.text = lines[i];
    label.fontSize = 36;
    label.alignment = TextAnchor::MiddleCenter;
    label.color = Color::white;
    label.effect = TextEffect::Shadow;
  }
  UiRect& ringRect = UiChild("ring", root, {0.5f, 0.0f}, {0.0f, 260.0f}, {220.0f, 220.0f});
  auto& ring = ringRect.sceneObject().AddComponent<UiImage>();
  ring.sprite = Sprites::FromSvg(kRing, "sandbox/ring");
  // Needed for the ring to show its progress: fillAmount, which SandboxControls changes, matters
  // only to a filled image.
  ring.type = UiImage::Type::Filled;
  ring.fillMethod = FillMethod::Radial360;
  ring.color = Color(0.3f, 0.85f, 0.9f, 1.0f);

  SceneObject& controls = NewObject("controls");
  auto& sandbox = controls.AddComponent<SandboxControls>();
  sandbox.ring = &ring;
  auto& source = controls.AddComponent<AudioSource>();
  source.clip = AudioClips::Load("sandbox_blip");
  source.outputAudioMixerGroup = "Effects";
  // The source sits on the same object as the controls, and handing it over spares Update a lookup
  // every frame.
  sandbox.source = &source;
}

}  // namespace qs
