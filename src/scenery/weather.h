// Weather: the harbour's weather. On the game-initialised event it rolls the random parts of
// the current preset (wind, rain, lightning, fog), sets up the rain, and runs the cloud, wave
// and fog spawners for the rest of the game; an expert-mode shift change rolls again.
#pragma once

#include <array>
#include <vector>

#include "platform/loop/routine.h"
#include "platform/render/bounds.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/template.h"

namespace qs {

struct FXSO;
class AudioSource;
class GameEvent_ExpertModeShiftChange;
class GameEvent_GameInitialized;
class GameStatusSO;
class ParticleSystem;
class SpriteRenderer;
class Transform;
class WeatherSO;

// Lives on every spawned cloud: the lightning flash runs as a tween that can outlast the
// cloud's own routine, so its flag cannot be a local of that routine.
class CloudFlash : public Component {
 public:
  bool flashing = false;
};

class Weather : public Component {
 public:
  // Each holder has a child "Bounds" whose sprite renderer's world box is the layer's band.
  ObjRef<Transform> cloudsHolder;
  ObjRef<Transform> wavesHolder;
  ObjRef<Transform> fogHolder;
  ObjRef<ParticleSystem> rainPS;
  ObjRef<ParticleSystem> rainDropsPS;
  ObjRef<ParticleSystem> tailedRainDropsPS;
  ObjRef<AudioSource> rainSound;
  std::vector<Template> cloudTemplate;
  std::vector<Template> waveTemplate;  // each copy carries an Animator
  std::vector<Template> fogTemplate;
  FXSO* thunder = nullptr;  // raised with every other lightning flash, on average, at the cloud
  // The parallax of a cloud at the very bottom of the cloud band (1 at its top). A cloud's size
  // is max(0.1, sqrt(parallax)) and its speed scales with the parallax, so at 0 the lowest
  // clouds are specks that barely move; the scene sets a floor.
  float cloudBottomParallax = 0;

  // Run time.
  GameStatusSO* gameStatus = nullptr;
  Bounds cloudsBounds;
  Bounds wavesBounds;
  Bounds fogBounds;
  std::array<int, 3> cloudsInScene{};  // live clouds per depth layer 1, 2, 3
  int wavesInScene = 0;
  int fogInScene = 0;
  int maxWaves = 0;         // fixed by the wave spawner's first step
  float wavesCoverage = 0;  // likewise
  int maxFog = 0;           // fixed by the fog spawner's first step

  void Awake() override;
  void OnEnable() override;

  void HandleGameInitialized(const GameEvent_GameInitialized& e);
  void PrefillPools();  // the pools of what the current weather can show
  void HandleExpertModeShiftChange(const GameEvent_ExpertModeShiftChange& e);

  // Reads the three bands from the holders' "Bounds" children and hides those children.
  void InitializeBounds();
  // Rolls wind, rain, lightning and fog into the current preset (the draws in a fixed order,
  // so a seeded run repeats) and writes the roll to the trace.
  void InitializeCurrentWeather();
  // Configures and plays (or stops) the three rain particle systems for the current roll.
  void InitializeRain();

  // Keeps the rain's start colour on the daylight until the shift ends.
  Routine TintRainByDayLight();
  // The spawner of depth layer k (1 nearest the top of the band, 3 lowest and largest cap).
  Routine CloudsManager(int depth);
  Routine ShowCloud(bool overlap, int depth);
  Routine WavesManager();
  Routine ShowWave();
  Routine FogManager();
  Routine ShowFog();

  // Daylight (grey under overcast, darker in rain) on a cloud.
  void TintCloudByDayLight(SpriteRenderer& sprite);
  // Tweens the renderer's alpha from start to end over `time` seconds, hosted by this object.
  RoutineHandle FadeSprite(SpriteRenderer* sprite, float start, float end, float time);
  // A uniform draw from the current wind speed's range.
  float CalculateCloudSpeed();

 private:
  WeatherSO* weather() const;
  void Flash(SpriteRenderer& sprite, CloudFlash& flash);
  // One spawn attempt of depth layer k; true when a cloud was started.
  bool TrySpawnCloud(int depth, int cap, float coverage, bool overlap);
  float SpawnWait(float coverage, float wind);
};

}  // namespace qs
