#include "data/game_score_so.h"

namespace qs {

void GameScoreSO::Reset() {
  normalDrops = 0;
  goodDrops = 0;
  perfectDrops = 0;
  hits = 0;
}

}  // namespace qs
