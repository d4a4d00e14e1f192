/*
 * Builds a small harbour in code, with a ship and its stacks, a trailer, the spreader and its
 * feedback, and plays it frame by frame for the crane tests. The constructor prepares layers, data
 * folder and game data, Build() makes and wires the scene, and StartGame() raises the opening
 * events and waits until the spreader can be driven. From then on the helpers steer through
 * injected axes, as a player would, and watch the spreader's status to know when a move has ended.
 * What happened is read from the event counters and from the logs of effects and radio texts. The
 * scene's components point into the fixture, so it has to outlive them.
 */
#include "support/crane_fixture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <string_view>

#include <unistd.h>

#include "core/event_bus.h"
#include "crane/muffi_driver.h"
#include "effects/visual_fx.h"
#include "platform/device/device.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace qs::test {

namespace L = layout;

namespace {

const std::vector<Color> kWeightColors{Color::green, Color::yellow, Color::red};

// The layer of that name, defined in the first free slot when the scene has not done it.
int EnsureLayer(std::string_view name) {
  // The layer table is static, so a later test in the same process finds the names already defined
  // and gets the same slots again.
  if (int existing = Layers::NameToLayer(name); existing >= 0) return existing;
  for (int i = 8; i < Layers::kCount; ++i) {
    if (Layers::LayerToName(i).empty() && Layers::Define(i, name)) return i;
  }
  // ASSERT cannot be used in a function that returns a value, so the failure is recorded and the
  // caller goes on with layer 0.
  ADD_FAILURE() << "no free layer slot for " << name;
  return 0;
}

// A sprite of a given world size (no picture: the tests never draw).
SpriteRef SizedSprite(glm::vec2 size) {
  auto s = std::make_shared<Sprite>();
  s->size = size;
  return s;
}

// The visual of a landing preset: notes the preset's name each time it is raised.
struct NamedFX : VisualFX {
  // Filled in by the template after the component is added, hence the null check in Play(). The
  // base Play() still runs, so noting the name does not replace the effect's own behaviour.
  std::vector<std::string>* log = nullptr;
  std::string name;
  void Play() override {
    if (log) log->push_back(name);
    VisualFX::Play();
  }
};

// Notes each text the radio shows, once, when its bubble comes up.
struct RadioWatch : Component {
  // Both pointers must be set before the first LateUpdate(), which uses them unchecked. `last` is
  // the text noted for the bubble now up: a text shown for 60 frames is logged once, and once no
  // bubble is up it is cleared, so the same text shown again later gives a second entry.
  RadioMessages* radio = nullptr;
  std::vector<std::string>* log = nullptr;
  std::string last;
  void LateUpdate() override {
    for (const ObjRef<Transform>& bubble : {radio->radiobubbleSmall, radio->radiobubbleBig}) {
      if (!bubble || !bubble->sceneObject().activeSelf()) continue;
      const auto* label = bubble->sceneObject().GetComponentInChildren<TextLabel>(true);
      if (label && label->text != last) {
        last = label->text;
        log->push_back(last);
      }
      // Only the first active bubble counts, the small one before the big one. Returning here also
      // keeps `last` from being cleared while a bubble is up.
      return;
    }
    last.clear();
  }
};

}  // namespace

// The listeners hold this object's address, so it must stay where it was built while they are
// registered.
CraneEvents::CraneEvents() {
  listeners_.emplace_back(this, &CraneEvents::OnScore);
  listeners_.emplace_back(this, &CraneEvents::OnPerfect);
  listeners_.emplace_back(this, &CraneEvents::OnBad);
  listeners_.emplace_back(this, &CraneEvents::OnShip);
}

// Forgets what was counted but keeps listening, so a test can count from a chosen moment on.
void CraneEvents::Clear() {
  scores.clear();
  perfectLandings = 0;
  badLandings = 0;
  actionsOnShip = 0;
}

CraneTest::CraneTest() : inputSystem(rt.AddSystem<InputSystem>()), physics(rt.AddSystem<PhysicsSystem>()) {
  // The process id and the counter together give each fixture a folder of its own, so tests run in
  // parallel or one after another never read each other's files.
  static std::atomic<int> serial{0};
  dataDir = (std::filesystem::temp_directory_path() /
             ("quayside-crane-" + std::to_string(::getpid()) + "-" + std::to_string(serial++)))
                .string();
  std::filesystem::create_directories(dataDir);
  Device::SetPersistentDataPath(dataDir);

  shipLayer = EnsureLayer("Ship");
  dockLayer = EnsureLayer("Dock");
  // Colliders on the ship's layer and on the dock's layer pass through each other; the two kinds
  // of container are on different layers for the same reason as the deck and the quay.
  physics.IgnoreLayerCollision(shipLayer, dockLayer, true);

  // The status only points to the score and the weather, which are members of the fixture, so a
  // test can change them directly and the game sees it.
  status.gameScore = &score;
  status.weather = &weather;
  profile.invertYAxisOn = false;
  profile.tutorialOn = false;
  profile.expertTutorialOn = false;
}

CraneTest::~CraneTest() {
  // The scene goes first, while the logs, effects and game data its components point to still
  // exist. The folder is removed with the error code overload because an exception must not leave
  // a destructor.
  rt.ResetScene();
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
}

// `center` moves only the collider and not the object, so the object's own position stays free to
// serve as an anchor, as the trailer's cargo holder does.
SceneObject& CraneTest::MakeBox(const std::string& name, Transform* parent, glm::vec2 center, glm::vec2 size,
                                int layer) {
  SceneObject& o = NewObject(name, parent);
  o.SetLayer(layer);
  auto& box = o.AddComponent<BoxCollider2D>();
  box.offset = center;
  box.size = size;
  return o;
}

Container& CraneTest::MakeContainer(const std::string& name, Transform* parent, glm::vec2 size, int layer) {
  SceneObject& o = NewObject(name, parent);
  o.SetLayer(layer);
  o.SetTag("Cargo");
  o.AddComponent<SpriteRenderer>().sprite = SizedSprite(size);
  o.AddComponent<BoxCollider2D>().size = size;
  SceneObject& logo = NewObject("Logo", &o.transform());
  logo.AddComponent<SpriteRenderer>().SetEnabled(false);
  // Added after the renderer, the collider and the logo, so the parts of the container are in
  // place by the time this component exists.
  Container& c = o.AddComponent<Container>();
  c.weightColors = kWeightColors;
  return c;
}

ParticleSystem* CraneTest::MakeParticles(const std::string& name) {
  auto& ps = NewObject(name).AddComponent<ParticleSystem>();
  // Neither starting by itself nor looping, a system that plays in a test was started by the code
  // under test.
  ps.main().playOnAwake = false;
  ps.main().loop = false;
  ps.main().duration = 0.5f;
  return &ps;
}

void CraneTest::MakeRadio() {
  SceneObject& o = NewObject("Radio");
  radio = &o.AddComponent<RadioMessages>();
  radio->speaker = &NewObject("Speaker", &o.transform()).transform();
  for (const char* name : {"BubbleSmall", "BubbleBig"}) {
    SceneObject& bubble = NewObject(name, &o.transform());
    rt.scene().CreateObject<UiRect>("Text", &bubble.transform()).AddComponent<TextLabel>();
    // Hidden from the start, because RadioWatch takes an active bubble for a message on show.
    bubble.SetActive(false);
    (std::string_view(name) == "BubbleSmall" ? radio->radiobubbleSmall : radio->radiobubbleBig) = &bubble.transform();
  }
  // Sits on the radio itself and not on a bubble, so it keeps running while both bubbles are
  // switched off.
  auto& watch = o.AddComponent<RadioWatch>();
  watch.radio = radio;
  watch.log = &radioLog;
}

void CraneTest::MakePresets() {
  auto preset = [this](FXSO& fx, const std::string& name) {
    fx.poolSize = 1;
    // The inner function runs later, when an effect is made, so it keeps its own copy of `name`; a
    // reference would dangle by then. The log is reached through the fixture.
    fx.visualFX = {Template("fx-" + name, [this, name](Transform* parent) -> SceneObject& {
      SceneObject& o = NewObject("fx-" + name, parent);
      auto& v = o.AddComponent<NamedFX>();
      v.log = &fxLog;
      v.name = name;
      v.displayTime = 0.1f;
      return o;
    })};
  };
  preset(hitFX, "hit");
  preset(normalFX, "normal");
  preset(goodFX, "good");
  preset(perfectFX, "perfect");
}

void CraneTest::Build(const HarbourSetup& s) {
  // Kept because StackTop() works from these numbers after the build.
  setup = s;
  status.gameGoal = s.goal;
  MakePresets();

  // Lasts until Build() returns, so the fields set after each AddComponent() are still filled in
  // within the scope.
  BuildScope build(rt.scene());

  SceneObject& cam = NewObject("Main Camera");
  cam.transform().SetPosition(L::kCameraPosition);
  camera = &cam.AddComponent<Camera>();
  camera->orthographicSize = L::kCameraHalfHeight;

  // The ship: the deck sits on the cargo holder, so a container put on the deck joins the load.
  SceneObject& shipObject = NewObject("Ship");
  ship = &shipObject.transform();
  ship->SetPosition({0.0f, s.shipY, 0.0f});
  SceneObject& holder = NewObject("CargoHolder", ship);
  holder.SetLayer(shipLayer);
  shipHolder = &holder.transform();
  shipHolder->SetLocalPosition({0.0f, L::kCargoHolderY, 0.0f});
  if (s.deck) {
    auto& deck = holder.AddComponent<BoxCollider2D>();
    deck.size = {2 * L::kHullHalfWidth, L::kShipContainerSize.y};
    // The box is centred half its height below the deck's top, so its upper edge lies exactly at
    // kDeckTopY above the holder, the height StackTop() gives for an empty bay.
    deck.offset = {0.0f, L::kDeckTopY - L::kShipContainerSize.y / 2};
  }
  SceneObject& bayGroup = NewObject("BayReferences", ship);
  for (int i = 0; i < L::kBayCount; ++i) {
    NewObject("Bay" + std::to_string(i), &bayGroup.transform())
        .transform()
        .SetLocalPosition({BayX(i), L::kDeckTopY, 0});
    // Each container is placed one container height above the one before, so `bays[i]` runs from
    // the bottom of the stack to its top and its last entry is the one to pick up.
    for (int j = 0; j < s.stacks[static_cast<size_t>(i)]; ++j) {
      Container& c = MakeContainer("ShipContainer", shipHolder, L::kShipContainerSize, shipLayer);
      const float y = L::kCargoHolderY + static_cast<float>(j + 2) * L::kShipContainerSize.y + 8.0f;
      c.transform().SetLocalPosition({BayX(i), y, -BayX(i)});
      bays[static_cast<size_t>(i)].push_back(&c);
    }
  }

  // The trailer: the bed sits on its cargo holder, whose position is a resting container's centre.
  SceneObject& muffi = NewObject("Muffi");
  trailer = &muffi.transform();
  muffi.transform().SetPosition(L::kMuffiStop);
  // The bed is 12 high and centred 6 below the underside of a container at the holder's position,
  // so its top touches that underside exactly.
  SceneObject& bed = MakeBox("CargoHolder", &muffi.transform(), {0.0f, -L::kMuffiContainerSize.y / 2 - 6.0f},
                             {40.0f, 12.0f}, dockLayer);
  trailerHolder = &bed.transform();
  // The holder carries the driver, as in the game; switched off, the trailer stays put.
  bed.AddComponent<MuffiDriver>().SetEnabled(false);
  // 20 high and centred 10 below kQuayTopY, which puts its surface at that height.
  if (s.quayGround) MakeBox("Quay", nullptr, {0.0f, L::kQuayTopY - 10.0f}, {300.0f, 20.0f}, dockLayer);
  // Half a container above the bed's wanted height: the collider hangs that much below the holder,
  // so its top ends up at kTrailerBedTopY.
  trailerHolder->SetPosition({0.0f, L::kTrailerBedTopY + L::kMuffiContainerSize.y / 2, 0.0f});
  if (s.trailerContainer)
    trailerContainer = &MakeContainer("MuffiContainer", trailerHolder, L::kMuffiContainerSize, dockLayer);

  // The templates use the same maker as the containers placed above, so one made during the game
  // has the same size, layer and parts as one that was there from the start.
  shipContainerTemplate = Template("ShipContainer", [this](Transform* parent) -> SceneObject& {
    return MakeContainer("ShipContainer", parent, L::kShipContainerSize, shipLayer).sceneObject();
  });
  muffiContainerTemplate = Template("MuffiContainer", [this](Transform* parent) -> SceneObject& {
    return MakeContainer("MuffiContainer", parent, L::kMuffiContainerSize, dockLayer).sceneObject();
  });

  SceneObject& inputObject = NewObject("UserInput");
  input = &inputObject.AddComponent<UserInput>();
  lever = &NewObject("Lever", &inputObject.transform()).transform();
  input->joystick = lever;

  MakeRadio();
  weightLevel = &NewObject("WeightLevel").AddComponent<WeightLevel>();
  // These are made before the spreader because the feedback component takes copies of the pointers
  // further down; made later, they would leave it with stale ones.
  goodShip = MakeParticles("GoodShip");
  dustShip = MakeParticles("DustShip");
  perfectShip = MakeParticles("PerfectShip");
  hitShip = MakeParticles("HitShip");
  dustMuffi = MakeParticles("DustMuffi");
  goodMuffi = MakeParticles("GoodMuffi");
  perfectMuffi = MakeParticles("PerfectMuffi");
  hitMuffi = MakeParticles("HitMuffi");

  // The spreader: its position is where a container's top hangs; the trigger is its lower edge.
  SceneObject& so = NewObject("Spreader");
  so.transform().SetPosition({18.0f, 165.0f, 0.0f});
  // A kinematic body is moved by code and not by gravity or pushes, so the spreader's height
  // depends on its own driving alone.
  so.AddComponent<Rigidbody2D>().bodyType = RigidbodyType2D::Kinematic;
  trigger = &so.AddComponent<BoxCollider2D>();
  trigger->isTrigger = true;
  trigger->size = {14.0f, 1.0f};
  // Half the trigger's height, so its lower edge lies exactly at the spreader's position, where a
  // container's top hangs.
  trigger->offset = {0.0f, 0.5f};
  so.AddComponent<AudioSource>();
  SceneObject& shipLook = NewObject("ShipSpreader", &so.transform());
  shipLook.AddComponent<SpriteRenderer>().sprite = SizedSprite({16, 4});
  SceneObject& muffiLook = NewObject("MuffiSpreader", &so.transform());
  muffiLook.AddComponent<SpriteRenderer>().sprite = SizedSprite({30, 6});
  muffiLook.SetActive(false);

  spreader = &so.AddComponent<Spreader>();
  spreader->bayReferences = &bayGroup.transform();
  spreader->shipSpreader = &shipLook.transform();
  spreader->muffiSpreader = &muffiLook.transform();
  spreader->containerTemplate = shipContainerTemplate;
  spreader->bigContainerTemplate = muffiContainerTemplate;
  spreader->weightLevel = weightLevel;
  spreader->engine = so.GetComponent<AudioSource>();

  feedback = &so.AddComponent<SpreaderFeedback>();
  feedback->goodParticlesShip = goodShip;
  feedback->dustParticlesShip = dustShip;
  feedback->perfectParticlesShip = perfectShip;
  feedback->hitParticlesShip = hitShip;
  feedback->dustParticlesMuffi = dustMuffi;
  feedback->goodParticlesMuffi = goodMuffi;
  feedback->perfectParticlesMuffi = perfectMuffi;
  feedback->hitParticlesMuffi = hitMuffi;
  // The four presets log "hit", "normal", "good" and "perfect", so a test can tell from `fxLog`
  // how the feedback judged a contact.
  feedback->spreaderHitFX = &hitFX;
  feedback->spreaderNormalLandingFX = &normalFX;
  feedback->spreaderGoodLandingFX = &goodFX;
  feedback->spreaderPerfectLandingFX = &perfectFX;
}

// Needs its own build scope, as the one in Build() has ended. The container rests at the holder's
// origin, and `trailerContainer` is left as it was, so callers use the returned reference.
Container& CraneTest::PutContainerOnTrailer() {
  BuildScope build(rt.scene());
  Container& c = MakeContainer("MuffiContainer", trailerHolder, L::kMuffiContainerSize, dockLayer);
  c.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
  return c;
}

// The condition is checked before each frame and once more after the last, so one that comes true
// on the final frame still counts. With 0 seconds no frame runs and only the check is made.
bool CraneTest::RunUntil(const std::function<bool()>& pred, double seconds) {
  const int frames = static_cast<int>(std::ceil(seconds / kFrame));
  for (int i = 0; i < frames; ++i) {
    if (pred()) return true;
    Frames(1);
  }
  return pred();
}

// The axes keep these values over the following frames until they are set again, like a stick held
// in place.
void CraneTest::Hold(float horizontal, float vertical) {
  inputSystem.SetInjectedAxis("Horizontal", horizontal);
  inputSystem.SetInjectedAxis("Vertical", vertical);
}

// One frame runs first, so the new components have had an update before the events are raised.
// GameInitialized hands over the status and the profile and therefore comes before GameStart.
void CraneTest::StartGame() {
  Frames(1);
  EventBus::Raise(GameEvent_GameInitialized(&status, &profile));
  EventBus::Raise(GameEvent_GameStart());
  ASSERT_TRUE(RunUntil(
      [this] {
        return Status() == SpreaderStatus::Moving && spreader->spreaderDepth == SpreaderDepth::SpreaderOnMuffi;
      },
      5))
      << "the spreader never came down over the trailer";
}

// The stick is held only until the spreader leaves its depth; the rest of the trip runs without
// input. Arrival needs both a status of Moving and another depth, since Moving alone would also
// fit a return to where it began.
void CraneTest::RiseToOtherDepth() {
  const SpreaderDepth from = spreader->spreaderDepth;
  Hold(0, Up());
  ASSERT_TRUE(RunUntil([this] { return Status() == SpreaderStatus::Unavailable; }, 10)) << "it never left its depth";
  Release();
  ASSERT_TRUE(
      RunUntil([this, from] { return Status() == SpreaderStatus::Moving && spreader->spreaderDepth != from; }, 30))
      << "it never arrived at the other depth";
}

// Holds the stick down and lets go at the moment when coasting alone brings the load to the
// surface at about `touchdownSpeed`, in units per step. With f = 0.05 a speed of 2 still covers 2
// * 0.95 / 0.05 = 38 units, so the stick is released well above the surface.
void CraneTest::LandGently(float surfaceTopY, float touchdownSpeed) {
  ASSERT_EQ(Status(), SpreaderStatus::Moving);
  // Coasting keeps (1 - f) of the speed per step; from speed v it still covers v (1 - f) / f.
  const float k = weather.raining ? 0.95f : 0.85f;
  // Rain gives the larger k and so the larger f: the load loses speed faster, coasts less far and
  // is released closer to the surface.
  const float f = 3.0f * k * static_cast<float>(kFrame);
  const float maxSpeed = spreader->baseMaxVerticalSpeed;
  const float push = 5.0f * spreader->baseVerticalAcceleration * static_cast<float>(kFrame);

  Hold(0, Down());
  Frames(1);  // the input component reads it; the spreader moves from the next step on
  float lastY = Position().y;
  bool released = false;
  for (int i = 0; i < 2000 && Status() == SpreaderStatus::Moving; ++i) {
    Frames(1);
    const float y = Position().y;
    const float speed = lastY - y;
    lastY = y;
    // Let go now and one more pressed step still comes (input reaches the spreader a frame late).
    const float next = std::min(speed, maxSpeed) + push;
    // The distance still open once that last pressed step has been made. Leaving the step out
    // would release too late and land harder than asked.
    const float gapAfter = LoadBottom() - surfaceTopY - next;
    const float coast = std::min(next, maxSpeed) * (1 - f) / f;
    // Coasting the last `left` units of that, it still moves about left f / (1 - f) per step.
    const float left = coast - gapAfter;
    // With f = 0.05 and a coast of 38, a gap of 57 gives left = -19: the load would stop short, so
    // the stick stays down. A gap of 19 gives left = 19 and a touchdown at 19 * 0.05 / 0.95 = 1
    // per step, so it is released if `touchdownSpeed` is at most 1.
    if (left * f / (1 - f) >= touchdownSpeed) {
      Release();
      released = true;
      break;
    }
  }
  // Touching down before the release point also passes. This fails only when the 2000 steps run
  // out with the load still moving.
  ASSERT_TRUE(released || Status() != SpreaderStatus::Moving) << "no landing in sight";
  ASSERT_TRUE(RunUntil([this] { return Status() != SpreaderStatus::Moving; }, 15)) << "it never touched down";
}

// The stick stays down until the status changes, so the load arrives with all the speed it has
// gained on the way; from high up that is a hard landing.
void CraneTest::Slam() {
  ASSERT_EQ(Status(), SpreaderStatus::Moving);
  Hold(0, Down());
  ASSERT_TRUE(RunUntil([this] { return Status() != SpreaderStatus::Moving; }, 15)) << "it never touched down";
  Release();
}

void CraneTest::WaitForControl() {
  ASSERT_TRUE(RunUntil([this] { return Status() == SpreaderStatus::Moving; }, 5)) << "never driven again";
}

// The stick is let go at the end but the spreader is not stopped: it keeps coasting in the frames
// the test runs next.
void CraneTest::Tap(int frames) {
  Hold(0, Down());
  Frames(frames);
  Release();
}

float CraneTest::LoadBottom() const { return trigger->bounds().min().y; }

// Worked out from the setup and not from the scene, so containers picked up or landed since do not
// change it. Build() must have run, and `bay` must be at least 0 and below kBayCount.
float CraneTest::StackTop(int bay) const {
  const int n = setup.stacks[static_cast<size_t>(bay)];
  const float holderY = setup.shipY + L::kCargoHolderY;
  if (n == 0) return holderY + L::kDeckTopY;
  return holderY + static_cast<float>(n + 1) * L::kShipContainerSize.y + 8.0f + L::kShipContainerSize.y / 2;
}

}  // namespace qs::test
