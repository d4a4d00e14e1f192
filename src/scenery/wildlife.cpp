/*
 * Sends gulls across the sky band and whales through the sea while the wind is below a limit, and
 * plays gull cries at random. The game-initialised event supplies the status, and each shift
 * change checks the wind again to start or stop the two spawners. A spawner starts one show
 * routine per animal and counts it; that routine moves a pooled copy, hides it at the end and
 * lowers the count. Awake has to read the bands first, since the show routines place the animals
 * by them.
 */
#include "scenery/wildlife.h"

#include <cmath>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/event_bus.h"
#include "core/extension_methods.h"
#include "core/game_events.h"
#include "core/random_picks.h"
#include "core/scoped_listener.h"
#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "effects/fx_extensions.h"
#include "effects/fx_pool.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/loop/trace.h"
#include "platform/render/animator.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {

namespace {

constexpr float kSpawnChance = 0.2f;
// About one frame in a thousand.
constexpr float kCryChance = 0.001f;    // per frame
constexpr float kWhaleHeadroom = 6.5f;  // a whale surfaces this far below the band's top at most

// Gives a zero vector for zero length, where a plain normalise would divide by zero.
glm::vec3 DirectionOf(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 0.0f ? v / len : glm::vec3(0.0f);
}

}  // namespace

void Wildlife::Awake() {
  // The boxes are read before the guides are switched off below. A missing guide leaves its band
  // at the default box.
  if (cloudsBoundsSR) cloudsBounds = cloudsBoundsSR->bounds();
  else Log::Warning("Wildlife: no sky band (cloudsBoundsSR)");
  if (whalesBoundsSR) whalesBounds = whalesBoundsSR->bounds();
  else Log::Warning("Wildlife: no whale band (whalesBoundsSR)");
  if (wavesBoundsSR) wavesBounds = wavesBoundsSR->bounds();
  else Log::Warning("Wildlife: no sea band (wavesBoundsSR)");
  // Guides only; the sea band's object is the waves' own and stays.
  if (cloudsBoundsSR) cloudsBoundsSR->sceneObject().SetActive(false);
  if (whalesBoundsSR) whalesBoundsSR->sceneObject().SetActive(false);
}

void Wildlife::OnEnable() {
  ListenWhileEnabled(this, &Wildlife::HandleGameInitialized, &Wildlife::HandleExpertModeShiftChange);
}

void Wildlife::OnDisable() { StopAllRoutines(); }

// False without a weather, so a missing preset keeps the animals away just as a strong wind does.
bool Wildlife::AnimalsOut() const {
  const WeatherSO* weather = gameStatus ? gameStatus->weather : nullptr;
  return weather && weather->normalizedWindSpeed() < STRONG_WIND;
}

void Wildlife::HandleGameInitialized(const GameEvent_GameInitialized& e) {
  gameStatus = e.gameStatus;
  if (!gameStatus || !gameStatus->weather) {
    Log::Warning("Wildlife: no weather in the game status; no animals this game");
  }
  // Runs even after the warning: without a weather it merely stops the spawners. The cries need
  // neither status nor weather.
  FollowTheWind();
  StartRoutine(SeagullsSqueack());
}

void Wildlife::HandleExpertModeShiftChange(const GameEvent_ExpertModeShiftChange& /*e*/) { FollowTheWind(); }

void Wildlife::FollowTheWind() {
  if (AnimalsOut()) {
    // The animals' pools made now, not at the first whale or gull mid-shift.
    if (seagullTemplate) FXPool::Prefill(seagullTemplate, SEAGULL_POOL_SIZE);
    if (whaleTemplate) FXPool::Prefill(whaleTemplate, WHALE_POOL_SIZE);
    // The running check matters because this is called at each shift change; without it a calm
    // shift after a calm one would add a second spawner.
    if (whaleTemplate && !whaleSpawner_.IsRunning()) whaleSpawner_ = StartRoutine(WhaleSpawner());
    if (seagullTemplate && !seagullSpawner_.IsRunning()) seagullSpawner_ = StartRoutine(SeagullSpawner());
  } else {
    // Stops new arrivals only. Animals already out have routines of their own and finish their
    // course.
    whaleSpawner_.Stop();
    seagullSpawner_.Stop();
  }
}

// The guide's parent is used, not the guide, whose own object may have been switched off in Awake.
Transform* Wildlife::ParentOf(const ObjRef<SpriteRenderer>& guide) const {
  return guide ? guide->transform().parent() : nullptr;
}

// Started only once AnimalsOut has found a weather, so the first preset is not null here.
Routine Wildlife::SeagullSpawner() {
  // The cover of the game's first preset stands for the whole game; the wind is read afresh.
  const WeatherSO* first = gameStatus->weather;
  for (;;) {
    if (seagullsInScene < MAX_SEAGULLS && Random::value() < kSpawnChance) {
      StartRoutine(ShowSeagull());
      ++seagullsInScene;
    }
    const WeatherSO* now = gameStatus->weather ? gameStatus->weather : first;
    // Clear, calm weather brings more attempts. Cover 0.5, wind 0.25 and a draw of 6 give a wait
    // of 4.5 seconds.
    co_await WaitSeconds(Random::Range(5.0f, 8.0f) * (first->normalizedCloudCoverage() + now->normalizedWindSpeed()));
  }
}

Routine Wildlife::ShowSeagull() {
  const WeatherSO* weather = gameStatus ? gameStatus->weather : nullptr;
  const float wind = weather ? weather->normalizedWindSpeed() : 0.0f;
  const float windDirection = weather ? static_cast<float>(weather->windDirection) : 1.0f;

  // The heading is drawn without regard to the wind; the wind only changes the speed.
  const bool leftwards = Random::value() < 0.5f;
  const float s = leftwards ? -1.0f : 1.0f;
  const glm::vec3 fromCorner = leftwards ? cloudsBounds.max() : cloudsBounds.min();
  const glm::vec3 toCorner = leftwards ? cloudsBounds.min() : cloudsBounds.max();

  ObjRef<SceneObject> bird =
      ExtensionMethods::InstanceFromPool(seagullTemplate, SEAGULL_POOL_SIZE, ParentOf(cloudsBoundsSR));
  if (!bird) {
    --seagullsInScene;  // the spawner counts it as soon as this returns
    co_return;
  }
  if (auto* sr = bird->GetComponent<SpriteRenderer>()) sr->flipX = !leftwards;

  const glm::vec3 size = cloudsBounds.size();
  const float lo = cloudsBounds.min().y + size.y;
  const float hi = cloudsBounds.max().y - size.y;
  const float startHeight = Random::Range(lo, hi);
  const float endHeight = Random::Range(lo, hi);
  const glm::vec3 start(fromCorner.x, startHeight, -0.1f * startHeight);
  const glm::vec3 end(toCorner.x, endHeight, toCorner.z);
  bird->transform().SetLocalPosition(start);
  bird->transform().SetLocalScale(glm::vec3(1.0f));
  Trace::Write({{"animal", "seagull"}, {"x", start.x}, {"y", start.y}});

  // Measured in three dimensions, as start and end can differ in height and z.
  const float pathDistance = glm::distance(start, end);
  // Faster with the wind, slower against it.
  const float seagullSpeed = 5.0f + Random::Range(0.5f, 2.5f) * windDirection * s;
  if (auto* animator = bird->GetComponent<Animator>()) {
    // Before the thresholds, a gull with the wind has a speed of 5.5 to 7.5 and one against it 2.5
    // to 4.5. So a draw of 1.5 with the wind gives 6.5 and flutters, and a draw of 2.25 against it
    // gives 2.75 and idles.
    if (seagullSpeed > 6.0f) {
      animator->Play("seagull-flutter");
    } else if (seagullSpeed < 3.0f) {
      animator->Play("seagull-idle");
    } else {
      animator->Play("seagull-fly");
    }
  }

  const glm::vec3 direction = DirectionOf(end - start);
  for (;;) {
    if (!bird) break;  // destroyed under us
    Transform& t = bird->transform();
    // Distance from the start is compared, so a long frame that overshoots the end still finishes
    // the flight.
    if (glm::distance(t.localPosition(), start) >= pathDistance) {
      bird->SetActive(false);
      break;
    }
    // Wind 0.5 and speed 6 make 30 units a second. The wind is the one read at the start, so a
    // later shift change does not alter this flight.
    t.SetPosition(t.position() + direction * wind * seagullSpeed * Time::deltaTime() * 10.0f);
    co_await NextFrame{};
  }
  // Both ways out of the loop come through here, so the count drops once.
  --seagullsInScene;
}

// Started with the game and not tied to the spawners, so cries go on when no gull is in sight.
Routine Wildlife::SeagullsSqueack() {
  for (;;) {
    if (Random::value() < kCryChance) {
      // Goes on while a draw is below 1 / n in whole numbers: a second cry always (bar a draw
      // of exactly 1), never a third.
      int n = 0;
      do {
        ExtensionMethods::RaiseFX(seagullFX, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr, 1.0f);
        // Raised before the test below, so 1 / n cannot divide by zero: after one cry it is 1,
        // after two it is 0.
        ++n;
        co_await WaitSeconds(Random::Range(0.5f, 1.0f));
      } while (Random::value() < static_cast<float>(1 / n));
    }
    co_await NextFrame{};
  }
}

Routine Wildlife::WhaleSpawner() {
  for (;;) {
    // The wait comes first, so no whale appears in the first five seconds. With 7.5 seconds on
    // average and a chance of 0.2, a whale comes about every 37 seconds while there is room.
    co_await WaitSeconds(5.0f + 5.0f * Random::value());
    if (whalesInScene < MAX_WHALES && Random::value() < kSpawnChance) {
      StartRoutine(ShowWhale());
      ++whalesInScene;
    }
  }
}

Routine Wildlife::ShowWhale() {
  const WeatherSO* weather = gameStatus ? gameStatus->weather : nullptr;
  const float wind = weather ? weather->normalizedWindSpeed() : 0.0f;
  const int windDirection = weather ? weather->windDirection : 1;

  ObjRef<SceneObject> whale =
      ExtensionMethods::InstanceFromPool(whaleTemplate, WHALE_POOL_SIZE, ParentOf(whalesBoundsSR));
  if (!whale) {
    // Lowers the count before the spawner raises it, and the two cancel out.
    --whalesInScene;
    co_return;
  }
  const float x = glm::mix(whalesBounds.min(), whalesBounds.max(), Random::value()).x;
  // For a band from 0 to 20 the highest y is 13.5.
  const float y = Random::Range(whalesBounds.min().y, whalesBounds.max().y - kWhaleHeadroom);
  whale->transform().SetLocalPosition({x, y, -0.1f * y});
  ObjRef<SpriteRenderer> sr = whale->GetComponent<SpriteRenderer>();
  if (sr) sr->flipX = windDirection == -1;
  ObjRef<Animator> animator = whale->GetComponent<Animator>();
  if (animator) {
    // Played before the clip length is read below, since that length belongs to the animator's
    // current clip.
    animator->Play(CollectionsExtensionMethods::GetRandom(std::vector<std::string>{"whale-swim", "whale-tailblow"}));
  }

  // Farther down the sea band is nearer the camera: bigger and faster.
  const float parallaxModifier =
      1.0f - (y + Random::Range(0.0f, 5.0f) - wavesBounds.min().y) / (wavesBounds.max().y - wavesBounds.min().y);
  // The scale comes from the sea band, not the whales' own. For a sea from 0 to 40, y 5 and a draw
  // of 5 give 0.75 and a scale of about 0.87.
  whale->transform().SetLocalScale(glm::vec3(std::sqrt(parallaxModifier)));
  Trace::Write({{"animal", "whale"}, {"x", x}, {"y", y}, {"scale", std::sqrt(parallaxModifier)}});

  const float whaleBaseSpeed = 1.0f;
  const float clipTime = ExtensionMethods::GetCurrentAnimatorClipLength(animator.get());
  float elapsed = 0;
  while (elapsed < clipTime && whale) {
    Transform& t = whale->transform();
    // Wind 0.5 and a modifier of 0.75 give 0.425 units a second; the added 0.1 keeps far whales
    // from standing still.
    t.SetPosition(t.position() + glm::vec3(static_cast<float>(windDirection) * wind * whaleBaseSpeed *
                                               Time::deltaTime() * (parallaxModifier + 0.1f),
                                           0.0f, 0.0f));
    TimetableSO* timetable = gameStatus ? gameStatus->timetable : nullptr;
    if (sr && timetable) {
      Color c = timetable->getGrayscaleLightColor(gameStatus->normalizedGameTime()) * 0.8f;
      // Set after the scaling, so the whale stays opaque whatever alpha the light has.
      c.a = 1.0f;
      sr->color = c;
    }
    elapsed += Time::deltaTime();
    co_await NextFrame{};
  }
  // Lets the clip play nearly to its end before the copy is hidden. If the animator is gone the
  // condition holds at once, so the count is still given back.
  if (animator) {
    auto dived =
        Until([animator] { return !animator || animator->GetCurrentAnimatorStateInfo().normalizedTime > 0.95f; });
    co_await dived;
  }
  if (whale) whale->SetActive(false);
  --whalesInScene;
}

}  // namespace qs
