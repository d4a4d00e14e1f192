/*
 * Recomputes the score from the landing counts every frame and rewrites the label when the number
 * differs, which also starts a short scale pop. Separately, another label stays hidden until the
 * game-initialized event reports whether the player's tutorial is on.
 */
#include "ui/score_counter.h"

#include <algorithm>
#include <string>

#include <glm/vec3.hpp>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/scoped_listener.h"
#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/player_profile_so.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/text_label.h"

namespace qs {

int ScoreCounter::Total(const GameScoreSO& s) {
  return s.normalDrops * s.SCORE_FOR_NORMAL_LANDING + s.goodDrops * s.SCORE_FOR_GOOD_LANDING +
         s.perfectDrops * s.SCORE_FOR_PERFECT_LANDING + s.hits * s.SCORE_FOR_HIT;
}

void ScoreCounter::Update() {
  const GameScoreSO* score = gameStatus ? gameStatus->gameScore : nullptr;
  if (!text || !score) {
    missing_.Warning("ScoreCounter '" + sceneObject().name() + "': no text or no score asset");
    return;
  }
  const int total = Total(*score);
  // The empty-text test gets the first 0 written: shown also starts at 0, so the total alone would
  // not differ. No pop starts in that case.
  if (total != shown || text->text.empty()) {
    if (total != shown) popLeft_ = POP_TIME;
    shown = total;
    text->text = std::to_string(total);
  }
  if (pop) {
    popLeft_ = std::max(0.0f, popLeft_ - Time::deltaTime());
    const float k = popLeft_ / POP_TIME;  // 1 just after a change, 0 when settled
    // Squaring k makes the scale drop fast and settle gently: with half the time left it is 1 +
    // 0.3 x 0.25 = 1.075.
    pop->SetLocalScale(glm::vec3(1.0f + (POP_SCALE - 1.0f) * k * k));
  }
}

void FirstShiftLabel::Awake() {
  if (label) label->SetActive(false);
}

void FirstShiftLabel::OnEnable() { ListenWhileEnabled(this, &FirstShiftLabel::HandleGameInitialized); }

void FirstShiftLabel::HandleGameInitialized(const GameEvent_GameInitialized& e) {
  // An event without a profile hides the label.
  if (label) label->SetActive(e.playerProfile && e.playerProfile->tutorialOn);
}

}  // namespace qs
