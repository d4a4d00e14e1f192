/*
 * Rolls the changeable part of the weather into the game's current preset, then drives what shows
 * it: the rain systems and the drifting clouds, waves and fog. A spawner routine per layer loops
 * on timed waits, raises a live count and starts one show routine per sprite. That routine takes a
 * pooled copy, moves it, hides it and gives the count back on whichever path it leaves. The roll
 * has to come before the rain set-up, the pool filling and the spawners, because they read its
 * results. Much of the preset is read again as the routines run, so a new roll reaches them
 * without a restart.
 */
#include "scenery/weather.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "core/event_bus.h"
#include "core/extension_methods.h"
#include "core/game_events.h"
#include "core/penner_animation.h"
#include "core/scoped_listener.h"
#include "core/tweening_extension_methods.h"
#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "effects/fx_extensions.h"
#include "effects/fx_pool.h"
#include "platform/audio/audio_source.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/loop/trace.h"
#include "platform/render/animator.h"
#include "platform/render/color.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {

namespace T = TweeningExtensionMethods;

namespace {

// The pool sizes go both to the prefill and to the later draws from the pool, so one constant
// keeps the two in step.
constexpr int kCloudPoolSize = 20;
constexpr int kWavePoolSize = 30;
constexpr int kFogPoolSize = 10;
constexpr float kDegToRad = 0.017453292f;
constexpr float kLightningChance = 0.0001f;  // per cloud and frame, once it is fully shown

// Clamps t, unlike std::lerp, which is used further down and extrapolates.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Goes from 0 up to `length` and back to 0 as t runs over 2 * length.
float PingPong(float t, float length) {
  // With length 0.5 the span is 1: t 0.25 and t 0.75 both give 0.25, t 0.5 gives the peak of 0.5,
  // and t 1 wraps to 0.
  const float span = 2.0f * length;
  const float repeated = t - std::floor(t / span) * span;
  return length - std::abs(repeated - length);
}

// The enum values double as numbers: they are logged, compared and passed on as the count of
// template kinds to choose from.
int CoverIndex(const WeatherSO& w) { return static_cast<int>(w.cloudCoverage); }
int WindIndex(const WeatherSO& w) { return static_cast<int>(w.windSpeed); }
bool Overcast(const WeatherSO& w) { return w.cloudCoverage == WeatherSO::cloudCoverages::overcast; }

// The cap grows with the square of the depth. At coverage 0.5 the layers 1, 2 and 3 hold 1, 4 and
// 9 clouds; the floor can leave layer 1 with none when coverage is below 0.5.
int CloudCap(float coverage, int depth) {
  return static_cast<int>(std::floor(coverage * 2.0f * static_cast<float>(depth * depth)));
}

void MoveWorldX(SceneObject& o, float dx) {
  Transform& t = o.transform();
  t.SetPosition(t.position() + glm::vec3(dx, 0.0f, 0.0f));
}

void SetEmission(ParticleSystem* ps, bool on) {
  if (ps) ps->emission().enabled = on;
}

}  // namespace

// ---- set-up and events ----

void Weather::Awake() { InitializeBounds(); }

void Weather::OnEnable() {
  ListenWhileEnabled(this, &Weather::HandleGameInitialized, &Weather::HandleExpertModeShiftChange);
}

// Looked up through the game status at each call, so a routine that asks again after a wait gets
// the preset of that moment. Null until the game-initialised event has arrived.
WeatherSO* Weather::weather() const { return gameStatus ? gameStatus->weather : nullptr; }

void Weather::InitializeBounds() {
  // A failed lookup returns from this lambda alone, so the other bands are still read and the
  // failed one keeps its default box.
  auto read = [](const ObjRef<Transform>& holder, Bounds& band, const char* what) {
    if (!holder) {
      Log::Error(std::string("Weather has no ") + what + " holder");
      return;
    }
    Transform* child = holder->Find("Bounds");
    SpriteRenderer* box = child ? child->sceneObject().GetComponent<SpriteRenderer>() : nullptr;
    if (!box) {
      Log::Error(std::string("Weather: the ") + what + " holder has no \"Bounds\" child with a sprite renderer");
      return;
    }
    // The box is read before its object is switched off, while the renderer is still active.
    band = box->bounds();
    child->sceneObject().SetActive(false);
  };
  read(cloudsHolder, cloudsBounds, "clouds");
  read(wavesHolder, wavesBounds, "waves");
  read(fogHolder, fogBounds, "fog");
}

void Weather::HandleGameInitialized(const GameEvent_GameInitialized& e) {
  gameStatus = e.gameStatus;
  if (!weather()) {
    Log::Error("Weather: the game status has no weather preset");
    return;
  }
  InitializeCurrentWeather();
  InitializeRain();
  PrefillPools();
  for (int depth = 1; depth <= 3; ++depth) StartRoutine(CloudsManager(depth));
  StartRoutine(WavesManager());
  StartRoutine(FogManager());
}

void Weather::HandleExpertModeShiftChange(const GameEvent_ExpertModeShiftChange& /*e*/) {
  if (!weather()) {
    Log::Error("Weather: the game status has no weather preset");
    return;
  }
  // The spawners started with the game are still looping and pick up the new roll by themselves;
  // starting them here again would double the spawn attempts.
  InitializeCurrentWeather();
  InitializeRain();
  PrefillPools();
}

void Weather::PrefillPools() {
  // The pools of the kinds this weather can draw (the first CoverIndex clouds, the first
  // WindIndex waves, all fogs when foggy) made now rather than at their first show mid-play;
  // kinds it cannot draw stay unmade, as every copy is walked by the frame loop.
  const WeatherSO* w = weather();
  auto fill = [](const std::vector<Template>& kinds, int drawn, int poolSize) {
    // An index of 0 still fills one kind, and the list's own size is the upper limit, so an empty
    // list fills nothing.
    const size_t n = std::min(kinds.size(), static_cast<size_t>(std::max(drawn, 1)));
    for (size_t i = 0; i < n; ++i) FXPool::Prefill(kinds[i], poolSize);
  };
  fill(cloudTemplate, CoverIndex(*w), kCloudPoolSize);
  fill(waveTemplate, WindIndex(*w), kWavePoolSize);
  if (w->fog) fill(fogTemplate, static_cast<int>(fogTemplate.size()), kFogPoolSize);
}

// ---- the roll ----

void Weather::InitializeCurrentWeather() {
  WeatherSO* w = weather();
  if (!w) return;
  // Every draw below is made in this order, and only where noted, so seeded runs repeat.
  w->windDirection = Random::value() < 0.5f ? -1 : 1;
  w->windSpeed = static_cast<WeatherSO::windSpeeds>(Random::Range(0, 6));
  // Read after windSpeed has its new value, since the rest of the roll depends on the wind just
  // drawn.
  const float C = w->normalizedCloudCoverage();
  const float W = w->normalizedWindSpeed();
  // The draw is made only when C is above 0.7, so swapping the two operands would shift every
  // later draw of a seeded run. Above that cover about one roll in five is wet.
  w->raining = C > 0.7f && Random::value() > 0.8f;
  // Set on dry rolls too, as the fog formula reads it. C 0.8 and W 0.5 give 0.32, which puts the
  // rain's volume at 0.164.
  w->rainWeight = C * C * W;

  if (rainSound) {
    if (w->raining) {
      rainSound->volume = Lerp(0.1f, 0.3f, w->rainWeight);
      rainSound->Play();
    } else {
      // A dry roll after a wet one (expert shift change) must not keep the rain audible.
      rainSound->Stop();
    }
  }

  // At W 0.5 the chance is 0.0375. The draw on the next line is made even when the chance is 0,
  // where it cannot succeed, so the number of draws stays the same.
  const float lightningChance = (w->raining && Overcast(*w)) ? 0.15f * W * W : 0.0f;
  w->lightings = Random::value() < lightningChance;

  // Fog is possible in the two lowest wind steps alone, and the draw is skipped above them. At C
  // 0.5 the chance is 0.2.
  if (WindIndex(*w) < 2) {
    w->fog = Random::value() < std::clamp(0.25f - 0.1f * C, 0.0f, 1.0f);
    // With W 0 and C 0.5 the rain weight is 0 and the result is 0.5 * (1 + 0.25 - 0.5) = 0.375.
    // That number later sets the fog's cap, spawn chance and alpha.
    w->normalizedFogCoverage = w->fog ? 0.5f * ((1.0f - W) + 0.5f * C - 0.5f * (1.0f - w->rainWeight)) : 0.0f;
  } else {
    w->fog = false;
    w->normalizedFogCoverage = 0;
  }

  // The ordered type keeps the fields in the order written here, so traces of two runs can be
  // compared as text.
  nlohmann::ordered_json roll;
  roll["cloudCoverage"] = CoverIndex(*w);
  roll["windSpeed"] = WindIndex(*w);
  roll["windDirection"] = w->windDirection;
  roll["raining"] = w->raining;
  roll["lightings"] = w->lightings;
  roll["rainWeight"] = w->rainWeight;
  roll["fog"] = w->fog;
  roll["normalizedFogCoverage"] = w->normalizedFogCoverage;
  Trace::Write({{"weather", roll}});
}

void Weather::InitializeRain() {
  WeatherSO* w = weather();
  if (!w) return;
  const bool raining = w->raining;
  const float C = w->normalizedCloudCoverage();
  const float W = w->normalizedWindSpeed();
  const float d = static_cast<float>(w->windDirection);
  const float rw = w->rainWeight;

  SetEmission(rainPS, raining);
  if (rainPS && raining) {
    // C 0.8 gives 64 drops a second.
    rainPS->emission().rateOverTime = static_cast<float>(RoundToEven(100.0f * C * C));
    // The tilt is opposite in sign to the wind and is converted to radians: W 0.4 gives 6 degrees,
    // about 0.105.
    rainPS->main().startRotation = -d * static_cast<float>(RoundToEven(15.0f * W)) * kDegToRad;
    if (TimetableSO* tt = gameStatus->timetable) {
      rainPS->main().startColor = tt->lightColor.Evaluate(gameStatus->normalizedGameTime());
    }
    StartRoutine(TintRainByDayLight());
    // Sideways drift follows the wind's sign: W 0.5 with direction -1 gives -50.
    rainPS->velocityOverLifetime().x = 100.0f * W * d;
  }

  SetEmission(rainDropsPS, raining);
  if (rainDropsPS && raining) {
    rainDropsPS->main().prewarm = true;
    rainDropsPS->emission().rateOverTime = Lerp(5, 20, rw);
  }

  SetEmission(tailedRainDropsPS, raining);
  if (tailedRainDropsPS && raining) {
    tailedRainDropsPS->emission().rateOverTime = Lerp(0.25f, 8, rw);
    // The two values are the ends of a range that rises with the rain weight: 0.32 gives 66 to
    // 132.
    tailedRainDropsPS->main().startSpeed = MinMax(Lerp(50, 100, rw), Lerp(100, 200, rw));
    tailedRainDropsPS->noise().strength = MinMax(Lerp(1, 5, rw), Lerp(10, 50, rw));
  }

  // Runs after the settings above are in place. On a dry roll it stops systems that an earlier wet
  // roll left playing.
  for (ParticleSystem* ps : {rainPS.get(), rainDropsPS.get(), tailedRainDropsPS.get()}) {
    if (!ps) continue;
    if (raining) {
      ps->Play();
    } else {
      ps->Stop();
    }
  }
}

Routine Weather::TintRainByDayLight() {
  ObjRef<ParticleSystem> rain = rainPS;
  for (;;) {
    // Ends at the close of the shift, which is why InitializeRain starts this routine again on a
    // wet roll.
    if (!gameStatus || gameStatus->normalizedGameTime() >= 1.0f) co_return;
    TimetableSO* tt = gameStatus->timetable;
    // Blending three quarters of the way to white keeps the rain pale: a light channel of 0.4
    // becomes 0.85.
    if (rain && tt) {
      rain->main().startColor =
          Color::Lerp(tt->lightColor.Evaluate(gameStatus->normalizedGameTime()), Color::white, 0.75f);
    }
    co_await NextFrame{};
  }
}

// Makes one draw per call, so callers keep the result for a sprite's life instead of asking each
// frame. Waves and fog scale the same draw by their own factor.
float Weather::CalculateCloudSpeed() {
  WeatherSO* w = weather();
  if (!w) return 0;
  float low = 0;
  float high = 0;
  w->GetWindSpeeds(low, high);
  return Random::Range(low, high);
}

float Weather::SpawnWait(float coverage, float wind) {
  // Two draws, r first: the operands of one expression would be evaluated in any order.
  const float r = Random::value();
  const float u = Random::Range(5.0f, 8.0f);
  // More cover shortens the wait and more wind lengthens it. Coverage 0.5, wind 0.5, r 0.5 and u 6
  // give 0.5 + 5 - 3 = 2.5 seconds.
  return r + ((1.0f - coverage) * 10.0f - u * (1.0f - wind));
}

// ---- clouds ----

bool Weather::TrySpawnCloud(int depth, int cap, float coverage, bool overlap) {
  int& live = cloudsInScene[static_cast<size_t>(depth - 1)];
  // A full layer makes no draw. The count goes up before the routine starts because ShowCloud
  // takes it down again on failure.
  if (live < cap && Random::value() < coverage) {
    ++live;
    StartRoutine(ShowCloud(overlap, depth));
    return true;
  }
  return false;
}

Routine Weather::CloudsManager(int depth) {
  if (cloudTemplate.empty()) {
    // Three managers run, one per depth, so the warning is left to the first of them.
    if (depth == 1) Log::Warning("Weather has no cloud templates: no clouds");
    co_return;
  }
  WeatherSO* w = weather();
  if (!w) co_return;
  float C = w->normalizedCloudCoverage();
  int cap = CloudCap(C, depth);
  // The first clouds stand anywhere across the band, as if they had been there for a while.
  for (int i = 0; i < cap; ++i) TrySpawnCloud(depth, cap, C, true);
  TrySpawnCloud(depth, cap, C, false);
  co_await WaitSeconds(SpawnWait(C, w->normalizedWindSpeed()));
  for (;;) {
    // Cover and cap are worked out afresh each round. A lower cap removes no clouds; it holds back
    // new ones until enough have left.
    w = weather();
    if (!w) co_return;
    C = w->normalizedCloudCoverage();
    cap = CloudCap(C, depth);
    TrySpawnCloud(depth, cap, C, false);
    co_await WaitSeconds(SpawnWait(C, w->normalizedWindSpeed()));
  }
}

// Owns one unit of its layer's live count, taken by TrySpawnCloud. Any new way out of this routine
// must give it back exactly once, or the layer's cap drifts.
Routine Weather::ShowCloud(bool overlap, int depth) {
  int& live = cloudsInScene[static_cast<size_t>(depth - 1)];
  WeatherSO* w = weather();
  if (!w) {
    --live;
    co_return;
  }
  const glm::vec3 mn = cloudsBounds.min();
  const glm::vec3 mx = cloudsBounds.max();
  const glm::vec3 size = cloudsBounds.size();
  const int d = w->windDirection;
  // With direction 1 a cloud comes in at the minimum corner and leaves at the maximum; with -1 it
  // is the reverse.
  const glm::vec3 entry = d == -1 ? mx : mn;
  const glm::vec3 exit = d == 1 ? mx : mn;

  SceneObject* copy = ExtensionMethods::InstanceFromPool(cloudTemplate, CoverIndex(*w), kCloudPoolSize, cloudsHolder);
  SpriteRenderer* sr = copy ? copy->GetComponentInChildren<SpriteRenderer>() : nullptr;
  if (!sr) {
    if (copy) {
      Log::Error("Weather: the cloud template has no sprite renderer");
      copy->SetActive(false);
    }
    --live;
    co_return;
  }

  const float k = static_cast<float>(depth);
  // Splits the band into thirds by depth. For a band from 0 to 9, depth 1 draws from 6 to 9, depth
  // 2 from 3 to 6 and depth 3 from 0 to 3.
  const float y = Random::Range(mn.y + size.y * (3.0f - k) / 3.0f, mx.y - size.y * (k - 1.0f) / 3.0f);
  // With a bottom value of 0.4 a cloud halfway up gets 0.7.
  const float parallaxModifier =
      std::lerp(std::clamp(cloudBottomParallax, 0.0f, 1.0f), 1.0f, (y - mn.y) / (mx.y - mn.y));
  float x = 0;
  if (overlap) {
    x = std::lerp(entry.x, exit.x, Random::Range(0.1f, 0.9f));
  } else {
    // Just outside the band on the upwind side, by the cloud's width as it stands now.
    const float width = sr->bounds().size().x;
    // With direction 1, an entry at -10, width 4, a draw of 0.75 and parallax 0.5, the cloud
    // starts at -11.5.
    x = entry.x - width * static_cast<float>(d) * Random::Range(0.5f, 1.0f) * parallaxModifier;
  }
  copy->transform().SetLocalPosition({x, y, -0.1f * y});
  copy->transform().SetLocalScale(glm::vec3(std::max(0.1f, std::sqrt(parallaxModifier))));

  // The tint comes before the fade because it can write alpha itself, under overcast or rain. For
  // the same reason the loop below holds the tint back until alpha has reached 1.
  TintCloudByDayLight(*sr);
  FadeSprite(sr, 0, 1, 1);

  float cloudBaseSpeed = CalculateCloudSpeed();
  int lastCoverage = CoverIndex(*w);
  // A reused pool copy already carries its flag from an earlier showing, so the component is added
  // once and then reset.
  CloudFlash* flashState = copy->GetComponent<CloudFlash>();
  if (!flashState) flashState = &copy->AddComponent<CloudFlash>();
  flashState->flashing = false;

  // References rather than raw pointers are kept across the waits, because they turn empty when
  // the object is destroyed.
  ObjRef<SceneObject> cloud = copy;
  ObjRef<SpriteRenderer> sprite = sr;
  ObjRef<CloudFlash> flash = flashState;
  for (;;) {
    if (!cloud || !sprite || !flash) {
      --live;  // destroyed under us (scene unload)
      co_return;
    }
    const float worldX = cloud->transform().position().x;
    // Tests both sides, so a cloud blown back by a turned wind ends as well. For a band from -10
    // to 10 the limits are -15 and 15.
    if (worldX < 1.5f * mn.x || worldX > 1.5f * mx.x) break;
    w = weather();
    if (w) {
      // The base speed is redrawn only when the cover changes; wind strength and direction are
      // read live in the move below.
      if (CoverIndex(*w) != lastCoverage) {
        cloudBaseSpeed = CalculateCloudSpeed();
        lastCoverage = CoverIndex(*w);
      }
      MoveWorldX(*cloud, static_cast<float>(w->windDirection) * w->normalizedWindSpeed() * cloudBaseSpeed *
                             Time::deltaTime() * parallaxModifier);
      // A cloud still fading in neither flashes nor takes the daylight.
      if (sprite->color.a == 1.0f) {
        // At this chance a cloud flashes about once in 10,000 frames. While it does, the flash
        // owns the colour and the daylight tint waits.
        if (!flash->flashing && w->lightings && Random::value() < kLightningChance) Flash(*sprite, *flash);
        if (!flash->flashing) TintCloudByDayLight(*sprite);
      }
    }
    co_await NextFrame{};
  }

  // The slot is given back after the fade, so a fading cloud still counts towards the cap. The
  // cloud is checked again because it may be destroyed during the wait.
  RoutineHandle fade = FadeSprite(sprite, 1, 0, 0.5f);
  co_await fade;
  if (cloud) cloud->SetActive(false);
  --live;
}

void Weather::Flash(SpriteRenderer& sprite, CloudFlash& flash) {
  flash.flashing = true;
  // The bolt and the white-out come from the cloud that flashes.
  const glm::vec3 at = sprite.bounds().center;
  const bool thunders = Random::value() < 0.5f;
  Trace::Write({{"lightning", {{"x", at.x}, {"y", at.y}, {"thunder", thunders}}}});
  if (thunders) ExtensionMethods::RaiseFX(thunder, at, glm::quat(1, 0, 0, 0), nullptr, 1.0f);
  // The flash blends from this colour and returns to it, so the cloud ends as it began and the
  // next daylight tint takes over.
  const Color start = sprite.color;
  ObjRef<SpriteRenderer> target = &sprite;
  ObjRef<CloudFlash> flag = &flash;
  // Hosted by this component, so the tween can outlive the cloud's routine; its captures are
  // references that may turn empty.
  T::DoTween01(
      *this,
      [target, start](float t) {
        if (!target) return;
        // p rises to 0.5 at mid-tween and falls back to 0. At the peak the eased part alone is 1,
        // so the cloud is fully white; on the way there and back the random part, redrawn each
        // step and weighted by p, makes it flicker.
        const float p = PingPong(t, 0.5f);
        const float q = PennerAnimation::ExpoEaseInOut(2.0f * p, 0, 1, 1) + 2.0f * p * Random::value();
        target->color = Color::Lerp(start, Color::white, std::clamp(q, 0.0f, 1.0f));
      },
      1.5f,
      [flag] {
        if (flag) flag->flashing = false;
      });
}

void Weather::TintCloudByDayLight(SpriteRenderer& sprite) {
  WeatherSO* w = weather();
  TimetableSO* tt = gameStatus ? gameStatus->timetable : nullptr;
  if (!w || !tt) return;
  const float t = gameStatus->normalizedGameTime();
  // Outside overcast the sprite's own alpha is kept, so the light's alpha cannot change it.
  Color c = Overcast(*w) ? tt->getGrayscaleLightColor(t) : tt->lightColor.Evaluate(t).WithAlpha(sprite.color.a);
  // The scaling is followed by a fixed alpha of 1, so rain clouds stay opaque.
  if (w->raining) c = (c * 0.9f).WithAlpha(1.0f);
  sprite.color = c;
}

RoutineHandle Weather::FadeSprite(SpriteRenderer* sprite, float start, float end, float time) {
  ObjRef<SpriteRenderer> target = sprite;
  return T::DoTween01(
      *this,
      [target, start, end](float t) {
        // Touches alpha alone, so a tint set meanwhile survives.
        if (target) target->color.a = std::lerp(start, end, t);
      },
      time);
}

// ---- waves ----

Routine Weather::WavesManager() {
  if (waveTemplate.empty()) {
    Log::Warning("Weather has no wave templates: no waves");
    co_return;
  }
  WeatherSO* w = weather();
  if (!w) co_return;
  // Fixed once: later shift changes keep the sea of the first roll.
  maxWaves = static_cast<int>(std::floor(w->normalizedWavesCoverage() * 20.0f)) + 1;
  // The added 0.05 keeps a small spawn chance on a sea with no wave coverage, and the 1 added to
  // maxWaves leaves room for that wave. Coverage 0.5 gives a cap of 11.
  wavesCoverage = w->normalizedWavesCoverage() + 0.05f;
  for (;;) {
    if (wavesInScene < maxWaves && Random::value() < wavesCoverage) {
      ++wavesInScene;
      StartRoutine(ShowWave());
    }
    w = weather();
    const float W = w ? w->normalizedWindSpeed() : 0.0f;
    const float r = Random::value();
    const float u = Random::Range(2.5f, 4.5f);
    // Wind shortens this wait, unlike the clouds' one. r 0.5, u 3, W 0.5 and coverage 0.55 give
    // 0.5 - 1.5 + 2.25 = 1.25 seconds.
    co_await WaitSeconds(r + u * -W + (1.0f - wavesCoverage) * 5.0f);
  }
}

// Holds one unit of wavesInScene, taken by the spawner, and returns it on each way out.
Routine Weather::ShowWave() {
  WeatherSO* w = weather();
  SceneObject* copy =
      w ? ExtensionMethods::InstanceFromPool(waveTemplate, WindIndex(*w), kWavePoolSize, wavesHolder) : nullptr;
  if (!copy) {
    --wavesInScene;
    co_return;
  }
  SpriteRenderer* sr = copy->GetComponentInChildren<SpriteRenderer>();
  if (sr) sr->flipX = w->windDirection == -1;

  const glm::vec3 mn = wavesBounds.min();
  const glm::vec3 mx = wavesBounds.max();
  const float s = Random::value();
  const float y = Random::Range(mn.y, mx.y);
  // x and z share the draw s, so they move together from one corner of the band to the other.
  copy->transform().SetLocalPosition({std::lerp(mn.x, mx.x, s), y, std::lerp(mn.z, mx.z, s)});

  Animator* animator = copy->GetComponentInChildren<Animator>();
  // The clip's length sets how long the wave drifts.
  const float clipTime = ExtensionMethods::GetCurrentAnimatorClipLength(animator);
  const float waveBaseSpeed = CalculateCloudSpeed() * 0.5f;
  float elapsed = 0;
  // Nearer (lower) waves are larger and move faster.
  const float parallaxModifier = 1.0f - (y - mn.y) / (mx.y - mn.y);
  // A quarter of the way up the band the modifier is 0.75 and the scale about 0.87.
  copy->transform().SetLocalScale(glm::vec3(std::sqrt(parallaxModifier)));

  ObjRef<SceneObject> wave = copy;
  ObjRef<SpriteRenderer> sprite = sr;
  while (elapsed < clipTime) {
    if (!wave) {
      --wavesInScene;
      co_return;
    }
    w = weather();
    if (w) {
      // The added 0.1 keeps a wave at the very top of the band moving, where the modifier is 0.
      MoveWorldX(*wave, static_cast<float>(w->windDirection) * w->normalizedWindSpeed() * waveBaseSpeed *
                            Time::deltaTime() * (parallaxModifier + 0.1f));
      // A non-null weather means gameStatus is set, so it needs no check of its own.
      TimetableSO* tt = gameStatus->timetable;
      if (sprite && tt) {
        const float t = gameStatus->normalizedGameTime();
        Color c = tt->oceanTint.Evaluate(t) * 1.2f;
        // The grey factor gets alpha 1 so that it darkens the wave without thinning it.
        if (Overcast(*w)) c = c * (tt->getGrayscaleLightColor(t) * 0.8f).WithAlpha(1.0f);
        sprite->color = c;
      }
    }
    elapsed += Time::deltaTime();
    co_await NextFrame{};
  }

  // The loop counts frame time while the animator keeps its own, so this waits until the clip
  // itself is nearly done before hiding the copy.
  if (animator) {
    ObjRef<Animator> anim = animator;
    // A named local: g++ 12 destroys a temporary with captures in a co_await twice.
    auto clipNearlyOver =
        Until([anim] { return !anim || anim->GetCurrentAnimatorStateInfo(0).normalizedTime > 0.95f; });
    co_await clipNearlyOver;
  }
  if (wave) wave->SetActive(false);
  --wavesInScene;
}

// ---- fog ----

Routine Weather::FogManager() {
  if (fogTemplate.empty()) {
    Log::Warning("Weather has no fog templates: no fog");
    co_return;
  }
  // The fog of the first roll holds for the whole game: later rolls do not change the cap.
  WeatherSO* kept = weather();
  if (!kept) co_return;
  // A fog coverage of 0.375 allows 7 banks; a clear first roll gives 0, and the loop then spawns
  // none.
  maxFog = static_cast<int>(std::floor(kept->normalizedFogCoverage * 20.0f));
  for (;;) {
    const float F = kept->normalizedFogCoverage;
    if (fogInScene < maxFog && Random::value() < F) {
      ++fogInScene;
      StartRoutine(ShowFog());
    }
    WeatherSO* current = weather();
    co_await WaitSeconds(SpawnWait(F, current ? current->normalizedWindSpeed() : 0.0f));
  }
}

Routine Weather::ShowFog() {
  WeatherSO* kept = weather();
  if (!kept) {
    --fogInScene;
    co_return;
  }
  const glm::vec3 mn = fogBounds.min();
  const glm::vec3 mx = fogBounds.max();
  const glm::vec3 size = fogBounds.size();
  const int d0 = kept->windDirection;
  const glm::vec3 entry = d0 == -1 ? mx : mn;
  const glm::vec3 exit = d0 == 1 ? mx : mn;

  SceneObject* copy =
      ExtensionMethods::InstanceFromPool(fogTemplate, static_cast<int>(fogTemplate.size()), kFogPoolSize, fogHolder);
  SpriteRenderer* sr = copy ? copy->GetComponentInChildren<SpriteRenderer>() : nullptr;
  if (!sr) {
    if (copy) {
      Log::Error("Weather: the fog template has no sprite renderer");
      copy->SetActive(false);
    }
    --fogInScene;
    co_return;
  }

  // Between the top and the bottom of the band.
  const float y = Random::Range(mn.y + size.y, mx.y - size.y);
  const float fogWidth = sr->bounds().size().x;
  // The bank appears inside the band. With direction 1, entry -10, size 20, a draw of 0.5 and
  // width 5, x is -10 + 10 - 1 = -1.
  const glm::vec3 startPosition(
      entry.x + static_cast<float>(d0) * (Random::Range(0.2f, 0.8f) * size.x - 0.2f * fogWidth), y, -0.1f * y);
  copy->transform().SetLocalPosition(startPosition);
  copy->transform().SetLocalScale(glm::vec3(1.0f));

  // Kept in a local so that the fade-out starts from the alpha the fade-in reached, even if a
  // later roll changes the preset.
  const float F = kept->normalizedFogCoverage;
  FadeSprite(sr, 0, F, 0.5f);
  const float pathDistance = glm::distance(startPosition, glm::vec3(exit.x, y, exit.z));
  const float speed = 5.0f * CalculateCloudSpeed();

  ObjRef<SceneObject> fog = copy;
  ObjRef<SpriteRenderer> sprite = sr;
  for (;;) {
    if (!fog) {
      --fogInScene;
      co_return;
    }
    // Ends by distance from the start, not by side, so it works for either wind direction.
    if (glm::distance(fog->transform().position(), startPosition) >= pathDistance) break;
    MoveWorldX(*fog, static_cast<float>(kept->windDirection) * kept->normalizedWindSpeed() * speed * Time::deltaTime());
    co_await NextFrame{};
  }
  RoutineHandle fade = FadeSprite(sprite, F, 0, 0.5f);
  co_await fade;
  if (fog) fog->SetActive(false);
  --fogInScene;
}

}  // namespace qs
