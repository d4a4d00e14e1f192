// Wildlife: the harbour's animals. From the start of a game seagulls cross the sky band and a
// whale now and then surfaces in the sea, both only in light wind, which is decided afresh at
// every weather roll (an expert shift change that rolls a gale sends them away, a calm one
// brings them back); the gulls' cries are heard in every wind, in bursts of two.
#pragma once

#include "platform/loop/routine.h"
#include "platform/render/bounds.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/template.h"

namespace qs {

struct FXSO;
class GameEvent_ExpertModeShiftChange;
class GameEvent_GameInitialized;
class GameStatusSO;
class SpriteRenderer;
class Transform;

class Wildlife : public Component {
 public:
  // From this normalised wind speed up (strong wind, gale) no animal shows itself.
  static constexpr float STRONG_WIND = 0.75f;
  static constexpr int MAX_SEAGULLS = 3;
  static constexpr int MAX_WHALES = 1;
  static constexpr int SEAGULL_POOL_SIZE = 10;
  static constexpr int WHALE_POOL_SIZE = 1;

  // Scene data.
  ObjRef<SpriteRenderer> cloudsBoundsSR;  // the band the gulls fly in; its parent holds them
  ObjRef<SpriteRenderer> whalesBoundsSR;  // the band whales surface in; its parent holds them
  ObjRef<SpriteRenderer> wavesBoundsSR;   // the sea band, for the whales' depth
  Template seagullTemplate;               // sprite renderer and animator
  Template whaleTemplate;                 // sprite renderer and animator
  FXSO* seagullFX = nullptr;              // the cry

  // Run time.
  GameStatusSO* gameStatus = nullptr;
  Bounds cloudsBounds;
  Bounds whalesBounds;
  Bounds wavesBounds;
  int seagullsInScene = 0;
  int whalesInScene = 0;

  // Reads the bands and hides the two guides (the sea band's guide stays).
  void Awake() override;
  void OnEnable() override;
  // Also ends every routine.
  void OnDisable() override;

  // Starts the spawners (light wind only) and the cries.
  void HandleGameInitialized(const GameEvent_GameInitialized& e);
  // The weather has rolled again: the spawners follow the new wind. Registered after the
  // Weather's own handler, so the roll is the new one.
  void HandleExpertModeShiftChange(const GameEvent_ExpertModeShiftChange& e);
  // Whether the current roll lets animals show (light wind).
  bool AnimalsOut() const;

  // One gull across the sky band.
  Routine ShowSeagull();
  // The cries: a burst of two now and then.
  Routine SeagullsSqueack();
  // One whale surfacing for the length of its clip.
  Routine ShowWhale();

 private:
  Routine SeagullSpawner();
  Routine WhaleSpawner();
  // Starts the spawners when the wind allows animals and they are not running, stops them
  // (the animals out finish their way) when it does not.
  void FollowTheWind();

  RoutineHandle seagullSpawner_;
  RoutineHandle whaleSpawner_;
  Transform* ParentOf(const ObjRef<SpriteRenderer>& guide) const;
};

}  // namespace qs
