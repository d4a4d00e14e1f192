// ScoreCounter: the running score on the HUD, the points of this game's landings so far (the
// score asset's counts at its values, hits taking points off), with a short pop each time it
// changes so a landing's points are seen to arrive. Also a label shown only in the player's
// first shift (FirstShiftLabel), which names what a gauge shows.
#pragma once

#include "platform/device/log_once.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class GameEvent_GameInitialized;
class GameScoreSO;
class GameStatusSO;
class SceneObject;
class TextLabel;
class Transform;

class ScoreCounter : public Component {
 public:
  ObjRef<TextLabel> text;
  ObjRef<Transform> pop;               // scaled up and back as the score changes
  GameStatusSO* gameStatus = nullptr;  // its score asset holds the counts
  static constexpr float POP_TIME = 0.35f;
  static constexpr float POP_SCALE = 1.3f;

  // The points of the counts at the asset's values.
  static int Total(const GameScoreSO& score);
  int shown = 0;  // the total on display

  void Update() override;

 private:
  float popLeft_ = 0;
  LogOnce missing_;
};

// Shows its object only in a game whose player still has the tutorial on (the first shift),
// so the gauges are named while the player learns them and the HUD stays bare later.
class FirstShiftLabel : public Component {
 public:
  ObjRef<SceneObject> label;  // hidden until the game says whether this is a first shift

  void Awake() override;
  void OnEnable() override;
  void HandleGameInitialized(const GameEvent_GameInitialized& e);
};

}  // namespace qs
