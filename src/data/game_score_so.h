// GameScoreSO: the points each landing grade is worth (authored) and this game's landing
// counters (run time), read by the score screen after the game.
#pragma once

#include "platform/content/json_fields.h"

namespace qs {

class GameScoreSO {
 public:
  int SCORE_FOR_NORMAL_LANDING = 5;
  int SCORE_FOR_GOOD_LANDING = 10;
  int SCORE_FOR_PERFECT_LANDING = 25;
  int SCORE_FOR_HIT = -15;

  // Counted by the game manager during a game; never saved.
  int normalDrops = 0;
  int goodDrops = 0;
  int perfectDrops = 0;
  int hits = 0;

  // Zeroes the four counters.
  void Reset();
  // The game's points: each counter times the points of its grade.
  int Total() const;

  template <class V>
  void VisitFields(V& v) {
    v("SCORE_FOR_NORMAL_LANDING", SCORE_FOR_NORMAL_LANDING);
    v("SCORE_FOR_GOOD_LANDING", SCORE_FOR_GOOD_LANDING);
    v("SCORE_FOR_PERFECT_LANDING", SCORE_FOR_PERFECT_LANDING);
    v("SCORE_FOR_HIT", SCORE_FOR_HIT);
  }
};

}  // namespace qs
