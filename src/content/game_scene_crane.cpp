// The crane: its legs on the quay rail, the boom with the trolley, the hoist ropes, and the
// spreader with both looks, its trigger, motor, particles and presets; the input component
// and the load gauge beside the rest heights.
#include <string>

#include "content/game_layout.h"
#include "content/game_scene.h"
#include "content/game_scene_art.h"
#include "crane/cargo_plane_cue.h"
#include "crane/crane_rig.h"
#include "crane/ship.h"
#include "crane/spreader.h"
#include "crane/spreader_feedback.h"
#include "crane/touchdown_cue.h"
#include "input/user_input.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "scenery/harbour_lights.h"
#include "ui/weight_level.h"

namespace qs::game_scene {
namespace {

namespace L = layout;

struct Landing {
  const char* name;
  const char* art;
  int count;
  MinMax speed;
  MinMax size;
  Color color;
};

// A landing's particles, spread along the surface it happened on; the spreader moves them to
// the contact and plays them. Over the ship they are smaller, as the ship is farther away.
ParticleSystem* LandingParticles(const Landing& l, bool overShip) {
  SceneObject& o = NewObject(std::string(l.name) + (overShip ? "Ship" : "Muffi"));
  auto& ps = o.AddComponent<ParticleSystem>();
  const float scale = overShip ? 0.6f : 1.0f;
  ps.sprite = Art(l.art);
  ps.SetSortingLayerName(overShip ? "Cargo" : "Foreground");
  ps.sortingOrder = 5;
  ps.main().loop = false;
  ps.main().playOnAwake = false;
  ps.main().duration = 0.3f;
  ps.main().startLifetime = MinMax(0.4f, 0.8f);
  ps.main().startSpeed = MinMax(l.speed.constantMin * scale, l.speed.constantMax * scale);
  ps.main().startSize = MinMax(l.size.constantMin * scale, l.size.constantMax * scale);
  ps.main().startRotation = MinMax(0.0f, 6.28f);
  ps.main().startColor = l.color;
  ps.emission().rateOverTime = 0.0f;
  ps.emission().bursts = {{0.0f, l.count}};
  ps.shape().shapeType = ParticleSystem::ShapeType::Box;
  ps.shape().boxSize = {(overShip ? L::kShipContainerSize.x : L::kMuffiContainerSize.x), 1.0f};
  ps.shape().direction = {0.0f, 1.0f};
  ps.shape().angle = 80.0f;
  ps.colorOverLifetime().enabled = true;
  ps.colorOverLifetime().color = Gradient({{Color::white, 0.0f}}, {{1.0f, 0.0f}, {1.0f, 0.5f}, {0.0f, 1.0f}});
  return &ps;
}

const Landing kPerfect{"PerfectParticles", "fx/landing_perfect", 16, MinMax(18, 34), MinMax(3, 5), Color::white};
const Landing kGood{"GoodParticles", "fx/landing_good", 10, MinMax(14, 24), MinMax(2.5f, 4), Color::white};
const Landing kDust{"DustParticles", "fx/dust", 10, MinMax(6, 14), MinMax(3, 6), Color(1, 1, 1, 0.85f)};
const Landing kHit{"HitParticles", "fx/hit", 14, MinMax(24, 44), MinMax(2.5f, 4.5f), Color::white};

// Floodlights under the boom beyond the trolley's run, their beams down onto the quay, and
// red warning lights on the boom's ends; all lit with the dark.
void BuildCraneLights(Transform& crane, HarbourLights& lights) {
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 at{side * L::kFloodlightX, L::kBoomRailY, 0.0f};
    SpriteRenderer& lamp = Picture("Floodlight", "crane/floodlight", &crane, at, "Crane", 1);
    lights.lamps.push_back({&lamp, Art("crane/floodlight"), Art("crane/floodlight_lit")});
    SpriteRenderer& beam = Picture("FloodlightBeam", "lights/cone", &crane, at + glm::vec3(0, -4.5f, 0), "Lights", 0);
    beam.transform().SetLocalScale({1.2f, L::kFloodlightBeamScale, 1.0f});
    SpriteRenderer& halo = Picture("FloodlightHalo", "lights/glow", &crane, at + glm::vec3(0, -4.5f, 0), "Lights", 1);
    halo.transform().SetLocalScale(glm::vec3(0.35f));
    const glm::vec3 top{side * L::kBeaconX, L::kBoomRailY + 4.0f, 0.0f};
    Picture("BeaconHousing", "crane/beacon_off", &crane, top, "Crane", 2);
    SpriteRenderer& beacon = Picture("Beacon", "crane/beacon_on", &crane, top, "Lights", 2);
    for (SpriteRenderer* glow : {&beam, &halo, &beacon}) glow->color.a = 0;
    lights.glows.push_back({&beam, 0.3f, false});
    lights.glows.push_back({&halo, 0.9f, false});
    lights.glows.push_back({&beacon, 1.0f, true});
  }
}

Transform& BuildStructure(Transform*& trolley, Transform*& cable) {
  SceneObject& crane = NewObject("CraneStructure");
  // The legs stand among the quay's figures, between their two rows: a worker behind a leg's
  // foot passes behind it, one in front of it in front.
  Picture("LegLeft", "crane/leg_left", &crane.transform(), {-L::kCraneLegX, L::kCraneRailY, 0.0f}, "Figures", 2);
  Picture("LegRight", "crane/leg_right", &crane.transform(), {L::kCraneLegX, L::kCraneRailY, 0.0f}, "Figures", 2);
  Picture("Boom", "crane/boom", &crane.transform(), {0.0f, L::kBoomRailY, 0.0f}, "Crane", 1);
  trolley =
      &Picture("Trolley", "crane/trolley", &crane.transform(), {18.0f, L::kBoomRailY, 0.0f}, "Crane", 3).transform();
  cable = &Picture("Cable", "crane/cable", &crane.transform(), {18.0f, 0.0f, 0.0f}, "Crane", 2).transform();
  return crane.transform();
}

}  // namespace

void BuildCrane(GameSceneRefs& refs) {
  Transform* trolley = nullptr;
  Transform* cable = nullptr;
  Transform& structure = BuildStructure(trolley, cable);
  if (refs.lights) BuildCraneLights(structure, *refs.lights);

  SceneObject& inputObject = NewObject("UserInput");
  inputObject.AddComponent<UserInput>();

  // The load gauge: its marker (the WeightLevel) glides to the carried weight's tick.
  SceneObject& gauge = NewObject("WeightGauge");
  gauge.transform().SetPosition({L::kWeightGauge.x, L::kWeightGauge.y, 0.0f});
  gauge.transform().SetLocalScale(glm::vec3(L::kWeightGaugeScale));  // the marker's levels scale with it
  auto& gaugeSprite = gauge.AddComponent<SpriteRenderer>();
  gaugeSprite.sprite = Art("hud/weight_gauge");
  gaugeSprite.SetSortingLayerName("UI");
  SpriteRenderer& marker = Picture("Marker", "hud/weight_marker", &gauge.transform(),
                                   {-3.0f, static_cast<float>(WeightLevel::Levels::LEVEL_0), 0.0f}, "UI", 1);
  auto& level = marker.sceneObject().AddComponent<WeightLevel>();

  // The spreader's position is where a hanging container's top meets it; its trigger is the
  // lower edge, grown over a hanging container by the spreader itself.
  SceneObject& o = NewObject("Spreader");
  o.SetLayer(LayerIndex(kShipLayer));
  o.AddComponent<Rigidbody2D>().bodyType = RigidbodyType2D::Kinematic;
  auto& trigger = o.AddComponent<BoxCollider2D>();
  trigger.isTrigger = true;
  trigger.size = L::kSpreaderTriggerSize;
  trigger.offset = L::kSpreaderTriggerOffset;
  auto& engine = o.AddComponent<AudioSource>();
  engine.loop = true;
  engine.volume = 0.0f;
  engine.outputAudioMixerGroup = "Effects";
  SpriteRenderer& shipLook = Picture("ShipSpreader", "crane/spreader_ship", &o.transform(), {}, "Crane", 4);
  SpriteRenderer& muffiLook = Picture("MuffiSpreader", "crane/spreader_muffi", &o.transform(), {}, "Crane", 4);
  muffiLook.sceneObject().SetActive(false);

  auto& spreader = o.AddComponent<Spreader>();
  o.transform().SetPosition(spreader.REST_POSITION_ON_SHIP);  // over the ship, as the game starts
  spreader.bayReferences = refs.bayReferences;
  spreader.shipSpreader = &shipLook.transform();
  spreader.muffiSpreader = &muffiLook.transform();
  spreader.containerTemplate = Templates::Get(kShipContainerTemplate);
  spreader.bigContainerTemplate = Templates::Get(kMuffiContainerTemplate);
  spreader.weightLevel = &level;
  spreader.spreaderVerticalClip = AudioClips::Load("spreader_motor_vertical");
  spreader.spreaderHorizontalClip = AudioClips::Load("spreader_motor_horizontal");
  spreader.engine = &engine;

  auto& feedback = o.AddComponent<SpreaderFeedback>();
  feedback.perfectParticlesShip = LandingParticles(kPerfect, true);
  feedback.goodParticlesShip = LandingParticles(kGood, true);
  feedback.dustParticlesShip = LandingParticles(kDust, true);
  feedback.hitParticlesShip = LandingParticles(kHit, true);
  feedback.perfectParticlesMuffi = LandingParticles(kPerfect, false);
  feedback.goodParticlesMuffi = LandingParticles(kGood, false);
  feedback.dustParticlesMuffi = LandingParticles(kDust, false);
  feedback.hitParticlesMuffi = LandingParticles(kHit, false);
  feedback.spreaderPerfectLandingFX = refs.data.perfectLanding;
  feedback.spreaderGoodLandingFX = refs.data.goodLanding;
  feedback.spreaderNormalLandingFX = refs.data.normalLanding;
  feedback.spreaderHitFX = refs.data.hit;

  // The landing lamp beside the spreader: slow enough or too fast, by shape and colour.
  SceneObject& cueObject = NewObject("TouchdownCue");
  auto& cue = cueObject.AddComponent<TouchdownCue>();
  SpriteRenderer& lamp = Picture("Lamp", "hud/touchdown_ok", &cueObject.transform(), {}, "UI", 3);
  lamp.transform().SetLocalScale(glm::vec3(L::kTouchdownCueScale));
  lamp.SetEnabled(false);
  cue.spreader = &spreader;
  cue.lamp = &lamp;
  cue.slowEnough = Art("hud/touchdown_ok");
  cue.tooFast = Art("hud/touchdown_fast");

  // The wide container in front of the ship: its shadow on the trailer's bed, and a rim.
  SceneObject& planeObject = NewObject("CargoPlaneCue");
  auto& plane = planeObject.AddComponent<CargoPlaneCue>();
  SpriteRenderer& shadow = Picture("Shadow", "fx/cargo_shadow", &planeObject.transform(), {}, "Quay", 3);
  SpriteRenderer& rim = Picture("Rim", "containers/muffi_outline", &planeObject.transform(), {}, "Quay", 1);
  shadow.SetEnabled(false);
  rim.SetEnabled(false);
  plane.spreader = &spreader;
  plane.shadow = &shadow;
  plane.outline = &rim;
  plane.surfaceY = L::kTrailerBedTopY;
  plane.rimFromY = Ship::PIVOT_POSITION.y + L::kDeckTopY;

  SceneObject& rigObject = NewObject("CraneRig");
  auto& rig = rigObject.AddComponent<CraneRig>();
  rig.spreader = &o.transform();
  rig.shipLook = &shipLook.transform();
  rig.muffiLook = &muffiLook.transform();
  rig.shipLookHeight = shipLook.sprite ? shipLook.sprite->size.y : 0.0f;
  rig.muffiLookHeight = muffiLook.sprite ? muffiLook.sprite->size.y : 0.0f;
  rig.trolley = trolley;
  rig.cable = cable;
  rig.trolleyBottomY = L::kTrolleyBottomY;
}

}  // namespace qs::game_scene
