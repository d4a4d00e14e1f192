// Frame cost of the weather: the heaviest roll (overcast gale with rain, every cloud, wave
// and fog cap full) against a clear calm shift, on a headless runtime with nothing drawn.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/render/animator.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "scenery/weather.h"

namespace qs {
namespace {

using Cover = WeatherSO::cloudCoverages;

// Returns a factory that builds a new white sprite object under the parent it is given. The swell
// controller is a function static: it is built on the first call, shared by all animated objects,
// and usable in the lambda without being captured.
Template SpriteTemplate(const std::string& name, bool animated) {
  static AnimatorControllerRef swell = [] {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("swell", AnimationClip::Motion("swell", 2.0f, false));
    return AnimatorControllerRef(c);
  }();
  return Template(name, [name, animated](Transform* parent) -> SceneObject& {
    SceneObject& o = NewObject(name, parent);
    o.AddComponent<SpriteRenderer>().sprite = Sprites::White();
    if (animated) o.AddComponent<Animator>().SetController(swell);
    return o;
  });
}

// The band's place and extent live in the child's local position and scale, while the caller gets
// the parent's transform, itself left unmoved and unscaled.
Transform& Holder(const char* name, glm::vec3 center, glm::vec2 size) {
  SceneObject& holder = NewObject(name);
  SceneObject& band = NewObject("Bounds", &holder.transform());
  band.AddComponent<SpriteRenderer>().sprite = Sprites::White();
  band.transform().SetLocalPosition(center);
  band.transform().SetLocalScale({size.x, size.y, 1});
  return holder.transform();
}

ParticleSystem& RainSystem(const char* name) {
  auto& ps = NewObject(name).AddComponent<ParticleSystem>();
  ps.main().playOnAwake = false;
  // At 60 frames a second a particle of 1.5 s lives for 90 frames, so the 600 warm-up frames span
  // more than six lifetimes and the measured frames see particles ending as well as starting.
  ps.main().startLifetime = 1.5f;
  return ps;
}

// A harbour with the weather and nothing else, started on the first seed whose roll fits.
struct WeatherScene {
  Runtime rt;
  WeatherSO preset;
  TimetableSO timetable;
  GameStatusSO status;
  Weather* weather = nullptr;

  // Wires the scene by hand, tries seeds until want accepts the weather rolled into preset, then
  // starts the game on that seed and runs 600 frames (10 simulated seconds). All of this happens
  // before a benchmark's timed loop begins.
  WeatherScene(Cover cover, const std::function<bool(const WeatherSO&)>& want) {
    timetable.lightColor = Gradient::Between(Color(0.6f, 0.6f, 0.7f), Color(0.9f, 0.5f, 0.3f));
    timetable.oceanTint = Gradient::Between(Color(0.1f, 0.3f, 0.6f), Color(0.2f, 0.2f, 0.4f));
    status.SetRemainingGameTime(status.gameTime);
    // status points at this struct's own members, and the weather at status, so a WeatherScene
    // must stay where it was constructed; the benchmarks keep it as a local and pass it by
    // reference.
    status.timetable = &timetable;
    status.weather = &preset;
    // The cover is given, not searched for: the predicates passed as want test just the wind and
    // the rain.
    preset.cloudCoverage = cover;
    {
      BuildScope scope(rt.scene());
      weather = &NewObject("Weather").AddComponent<Weather>();
      weather->cloudsHolder = &Holder("Clouds", {0, 150, 0}, {200, 60});
      weather->wavesHolder = &Holder("Waves", {0, -30, 0}, {200, 20});
      weather->fogHolder = &Holder("Fog", {0, 60, 0}, {200, 40});
      weather->rainPS = &RainSystem("Rain");
      weather->rainDropsPS = &RainSystem("Drops");
      weather->tailedRainDropsPS = &RainSystem("TailedDrops");
      weather->cloudTemplate = {SpriteTemplate("cloud0", false), SpriteTemplate("cloud1", false),
                                SpriteTemplate("cloud2", false)};
      weather->waveTemplate = {SpriteTemplate("wave0", true), SpriteTemplate("wave1", true)};
      weather->fogTemplate = {SpriteTemplate("fog0", false)};
    }
    weather->gameStatus = &status;
    uint32_t seed = 1;
    // Each candidate seeds the generator afresh, so a roll depends on its own seed and not on the
    // failed ones before it. The search goes upwards from 1, which makes the choice the same on
    // every run of the same code.
    for (; seed < 100000; ++seed) {
      Random::Seed(seed);
      weather->InitializeCurrentWeather();
      if (want(preset)) break;
    }
    // The accepted roll has already drawn from the generator. Seeding again puts it back to where
    // that roll began, before the event starts the game.
    Random::Seed(seed);
    const GameEvent_GameInitialized e(&status, nullptr);
    EventBus::Raise(e);
    // Long enough for the waves and the rain to reach their caps and steady state.
    for (int i = 0; i < 600; ++i) rt.RunFrame(1.0 / 60.0);
  }
};

// Times nothing but frames on a scene already warmed up. The counters are read once after the
// loop, so they show the scene as the last frame left it, not an average.
void RunWeather(benchmark::State& state, WeatherScene& scene) {
  for (auto _ : state) scene.rt.RunFrame(1.0 / 60.0);
  const auto& clouds = scene.weather->cloudsInScene;
  state.counters["clouds"] = clouds[0] + clouds[1] + clouds[2];
  state.counters["waves"] = scene.weather->wavesInScene;
}

void BM_WeatherFrame_ClearCalm(benchmark::State& state) {
  WeatherScene scene(Cover::clear, [](const WeatherSO& w) { return w.windSpeed == WeatherSO::windSpeeds::calm; });
  RunWeather(state, scene);
}
BENCHMARK(BM_WeatherFrame_ClearCalm);

// The predicate needs gale and rain together, so a seed that rolls a dry gale is passed over.
void BM_WeatherFrame_OvercastGaleRain(benchmark::State& state) {
  WeatherScene scene(Cover::overcast,
                     [](const WeatherSO& w) { return w.windSpeed == WeatherSO::windSpeeds::gale && w.raining; });
  RunWeather(state, scene);
}
BENCHMARK(BM_WeatherFrame_OvercastGaleRain);

}  // namespace
}  // namespace qs
