// The harbour's backdrop: the camera, the sky pictures with the sun, moon and stars on their
// dome, the city on the horizon, the sea, the weather (cloud, wave and fog bands, rain) and
// the animals' bands.
#include <string>
#include <utility>

#include "content/game_layout.h"
#include "content/game_scene.h"
#include "content/game_scene_art.h"
#include "data/timetable_so.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/content/resources.h"
#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "scenery/climate.h"
#include "scenery/firmament.h"
#include "scenery/harbour_lights.h"
#include "scenery/tint_follower.h"
#include "scenery/weather.h"
#include "scenery/wildlife.h"

namespace qs::game_scene {
namespace {

namespace L = layout;

// A band guide: an invisible box whose sprite renderer's world box is the band.
SpriteRenderer& Band(const char* name, Transform* parent, glm::vec2 min, glm::vec2 max) {
  SceneObject& o = NewObject(name, parent);
  o.transform().SetPosition({(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, 0.0f});
  o.transform().SetLocalScale({max.x - min.x, max.y - min.y, 1.0f});
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = Sprites::White();
  r.color = Color::clear;
  return r;
}

ParticleSystem& Particles(const char* name, Transform* parent, glm::vec3 at, const std::string& art, const char* layer,
                          int order) {
  SceneObject& o = NewObject(name, parent);
  o.transform().SetPosition(at);
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.sprite = Art(art);
  ps.SetSortingLayerName(layer);
  ps.sortingOrder = order;
  ps.main().playOnAwake = false;
  ps.main().loop = true;
  ps.emission().rateOverTime = 0.0f;
  return ps;
}

// The dome's turn by the hour, as degrees of the sun from the bottom of its circle (clockwise:
// it rises on the left), straight between the keys.
AnimationCurve DomeTurn() {
  const std::pair<float, float> hoursAndDegrees[] = {{0, 0},    {3, 30},     {5, 69},     {8, 125},
                                                     {11, 160}, {12.5, 180}, {14, 200},   {17, 258},
                                                     {19, 290}, {20.5, 325}, {21.5, 340}, {24, 360}};
  AnimationCurve curve;
  for (const auto& [hour, degrees] : hoursAndDegrees) {
    Keyframe key;
    key.time = hour / 24.0f;
    key.value = degrees / 360.0f;
    key.tangentMode = TangentMode::Linear;
    curve.AddKey(key);
  }
  return curve;
}

void BuildCamera() {
  SceneObject& o = NewObject("Main Camera");
  o.transform().SetPosition(L::kCameraPosition);
  auto& camera = o.AddComponent<Camera>();
  camera.orthographicSize = L::kCameraHalfHeight;
  camera.backgroundColor = Color(0.10f, 0.15f, 0.31f);
}

// Sun and moon ride a dome that turns with the hour: the sun below the pivot at midnight, the
// moon opposite. The turn is faster at night (the sun hidden under the horizon, the moon high)
// and slow through the day, so the sun is low at the early morning's start (05:00), high
// through the day shift, low again as the evening begins and set by 21:00. Stars come out by
// the star curve.
void BuildFirmament(Transform* sky) {
  SceneObject& dome = NewObject("Firmament");
  dome.transform().SetPosition(L::kDomePivot);
  auto& firmament = dome.AddComponent<Firmament>();
  SpriteRenderer& sun = Picture("Sun", "sky_bodies/sun", &dome.transform(), {0.0f, -L::kDomeRadius, 0.0f}, "Sky", 3);
  SpriteRenderer& moon = Picture("Moon", "sky_bodies/moon", &dome.transform(), {0.0f, L::kDomeRadius, 0.0f}, "Sky", 3);
  firmament.sun = &sun.transform();
  firmament.moon = &moon.transform();
  firmament.apexCurve = DomeTurn();
  // Stars out before dawn and after dusk (normalised day time: 0.25 is six o'clock).
  firmament.starsCurve =
      AnimationCurve({{0.0f, 1.0f}, {0.2f, 1.0f}, {0.27f, 0.0f}, {0.77f, 0.0f}, {0.85f, 1.0f}, {1.0f, 1.0f}});

  ParticleSystem& stars = Particles("Stars", sky, {0.0f, 185.0f, 0.0f}, "sky_bodies/star", "Sky", 2);
  stars.main().duration = 5.0f;
  stars.main().startLifetime = MinMax(5.0f, 9.0f);
  stars.main().startSpeed = 0.0f;
  stars.main().startSize = MinMax(1.2f, 2.6f);
  stars.main().maxParticles = 200;
  stars.shape().shapeType = ParticleSystem::ShapeType::Box;
  stars.shape().boxSize = {230.0f, 180.0f};
  stars.colorOverLifetime().enabled = true;
  stars.colorOverLifetime().color =
      Gradient({{Color::white, 0.0f}}, {{0.0f, 0.0f}, {1.0f, 0.2f}, {1.0f, 0.8f}, {0.0f, 1.0f}});
  firmament.starsPS = &stars;
}

// Rain: long streaks slanted by the wind, drops, and drops with tails that flutter.
void BuildRain(Weather& weather, Transform* parent) {
  const glm::vec3 top{0.0f, 290.0f, 0.0f};
  ParticleSystem& rain = Particles("Rain", parent, top, "weather/rain_streak", "Foreground", 30);
  rain.main().duration = 2.0f;
  rain.main().startLifetime = 2.4f;
  rain.main().startSpeed = MinMax(150.0f, 180.0f);
  rain.main().startSize = MinMax(0.9f, 1.3f);
  rain.shape().shapeType = ParticleSystem::ShapeType::Box;
  rain.shape().boxSize = {300.0f, 4.0f};
  rain.shape().direction = {0.0f, -1.0f};
  rain.velocityOverLifetime().enabled = true;

  ParticleSystem& drops = Particles("RainDrops", parent, top, "weather/rain_drop", "Foreground", 31);
  drops.main().duration = 2.0f;
  drops.main().startLifetime = 3.0f;
  drops.main().startSpeed = MinMax(110.0f, 140.0f);
  drops.main().startSize = MinMax(0.9f, 1.4f);
  drops.shape().shapeType = ParticleSystem::ShapeType::Box;
  drops.shape().boxSize = {240.0f, 4.0f};
  drops.shape().direction = {0.0f, -1.0f};

  ParticleSystem& tails = Particles("RainTails", parent, top, "weather/rain_drop_tail", "Foreground", 32);
  tails.main().duration = 2.0f;
  tails.main().startLifetime = 3.0f;
  tails.main().startSpeed = MinMax(50.0f, 100.0f);
  tails.main().startSize = MinMax(1.0f, 1.4f);
  tails.shape().shapeType = ParticleSystem::ShapeType::Box;
  tails.shape().boxSize = {240.0f, 4.0f};
  tails.shape().direction = {0.0f, -1.0f};
  tails.noise().enabled = true;
  tails.noise().frequency = 1.5f;

  weather.rainPS = &rain;
  weather.rainDropsPS = &drops;
  weather.tailedRainDropsPS = &tails;

  SceneObject& sound = NewObject("RainSound", parent);
  auto& source = sound.AddComponent<AudioSource>();
  source.clip = AudioClips::Load("rain_loop");
  source.loop = true;
  source.volume = 0.0f;
  source.outputAudioMixerGroup = "Effects";
  weather.rainSound = &source;
}

void BuildWeather(GameSceneRefs& refs) {
  // At the origin: the weather writes band coordinates as local positions under its holders.
  SceneObject& o = NewObject("Weather");
  auto& weather = o.AddComponent<Weather>();
  auto holder = [&o](const char* name, glm::vec2 min, glm::vec2 max) {
    SceneObject& h = NewObject(name, &o.transform());
    Band("Bounds", &h.transform(), min, max);
    return &h.transform();
  };
  weather.cloudsHolder = holder("Clouds", L::kCloudBandMin, L::kCloudBandMax);
  weather.wavesHolder = holder("Waves", L::kWaveBandMin, L::kWaveBandMax);
  weather.fogHolder = holder("FogBanks", L::kFogBandMin, L::kFogBandMax);
  for (const char* name : {"Cloud1", "Cloud2", "Cloud3"}) weather.cloudTemplate.push_back(Templates::Get(name));
  for (const char* name : {"Wave1", "Wave2", "Wave3"}) weather.waveTemplate.push_back(Templates::Get(name));
  for (const char* name : {"Fog1", "Fog2", "Fog3"}) weather.fogTemplate.push_back(Templates::Get(name));
  weather.thunder = refs.data.thunder;
  // The lowest clouds are still a third of the way to the top's size and speed: no specks.
  weather.cloudBottomParallax = 0.3f;
  BuildRain(weather, &o.transform());
}

void BuildWildlife(GameSceneRefs& refs) {
  SceneObject& o = NewObject("Wildlife");
  auto& wildlife = o.AddComponent<Wildlife>();
  SceneObject& gulls = NewObject("Seagulls", &o.transform());
  SceneObject& whales = NewObject("Whales", &o.transform());
  wildlife.cloudsBoundsSR = &Band("SeagullBand", &gulls.transform(), L::kSeagullBandMin, L::kSeagullBandMax);
  wildlife.whalesBoundsSR = &Band("WhaleBand", &whales.transform(), L::kWhaleBandMin, L::kWhaleBandMax);
  wildlife.wavesBoundsSR = refs.ocean;  // the sea itself gives the whales' depth
  wildlife.seagullTemplate = Templates::Get("Seagull");
  wildlife.whaleTemplate = Templates::Get("Whale");
  wildlife.seagullFX = refs.data.seagullCry;
}

}  // namespace

void BuildBackdrop(GameSceneRefs& refs) {
  BuildCamera();

  // Sky pictures stand on the horizon; the climate puts the timetable's pictures on them.
  SceneObject& sky = NewObject("Sky");
  sky.transform().SetPosition({0.0f, L::kHorizonY, 0.0f});
  const TimetableSO* first = refs.data.timetables.empty() ? nullptr : refs.data.timetables.front();
  SpriteRenderer& skyEnd = Picture("SkyEnd", "sky/day_end", &sky.transform(), {}, "Sky", 0);
  SpriteRenderer& skyStart = Picture("SkyStart", "sky/day_start", &sky.transform(), {}, "Sky", 1);
  if (first && first->skyEndSprite) skyEnd.sprite = first->skyEndSprite;
  if (first && first->skyStartSprite) skyStart.sprite = first->skyStartSprite;
  // A shift change fades the old shift's last sky out over the new shift's first.
  SpriteRenderer& skyPrevious = Picture("SkyPrevious", "sky/day_end", &sky.transform(), {0.0f, 0.0f, -0.01f}, "Sky", 1);
  skyPrevious.SetEnabled(false);
  SpriteRenderer& overcast = Picture("SkyOvercast", "sky/overcast", &sky.transform(), {}, "Sky", 4);
  overcast.color = Color(0.78f, 0.80f, 0.83f, 0.8f);
  overcast.SetEnabled(false);
  SpriteRenderer& city = Picture("City", "city/skyline", &sky.transform(), {}, "Sky", 6);
  BuildFirmament(&sky.transform());

  // The sea hangs from the horizon down to the quay edge.
  SpriteRenderer& ocean = Picture("Sea", "sea/sea", nullptr, {0.0f, L::kHorizonY, 0.0f}, "Sea", 0);
  refs.ocean = &ocean;
  // The strip of waves in front of the hull's bottom, tinted like the sea.
  SpriteRenderer& front = Picture("WavesFront", "sea/waves_front", nullptr, {0.0f, -3.0f, 0.0f}, "Ship", 10);
  front.transform().SetLocalScale({1.0f, 1.6f, 1.0f});  // down to the quay edge: a hull dipped by a gale stays under it
  auto& follow = front.sceneObject().AddComponent<TintFollower>();
  follow.source = &ocean;
  follow.target = &front;

  // Weather first: it rolls the preset on the game-initialised event before the sky reads it.
  BuildWeather(refs);
  SceneObject& climateObject = NewObject("Climate");
  auto& climate = climateObject.AddComponent<Climate>();
  climate.skyStart = &skyStart;
  climate.skyEnd = &skyEnd;
  climate.skyOvercast = &overcast;
  climate.ocean = &ocean;
  climate.skyPrevious = &skyPrevious;

  BuildWildlife(refs);

  // The hour's light on the harbour in front of the sea, and the city; the quay's and the
  // crane's lamps join it as they are built.
  SceneObject& lightsObject = NewObject("HarbourLights");
  auto& lights = lightsObject.AddComponent<HarbourLights>();
  lights.litLayers = {"Ship", "Cargo", "Quay", "Crane", "Figures"};
  lights.litPictures = {&city};
  refs.lights = &lights;
}

}  // namespace qs::game_scene
