/*
 * Total is worked out from the counters on each call, so it is 0 right after Reset.
 */
#include "data/game_score_so.h"

namespace qs {

void GameScoreSO::Reset() {
  normalDrops = 0;
  goodDrops = 0;
  perfectDrops = 0;
  hits = 0;
}

// With the default points, one hit and one normal drop give -15 + 5 = -10.
int GameScoreSO::Total() const {
  return SCORE_FOR_HIT * hits + SCORE_FOR_NORMAL_LANDING * normalDrops + SCORE_FOR_GOOD_LANDING * goodDrops +
         SCORE_FOR_PERFECT_LANDING * perfectDrops;
}

}  // namespace qs
