// LandingGrade: what one contact of the spreader was worth. The spreader's landing judge gives
// it, the score event carries it as a grade code (the downward presses of a landing, -1 for a
// hit), and the game manager and the floating score label read it back from there.
//
//   EventBus::Raise(GameEvent_Score::Of(grade, tries, position));  // the spreader
//   if (e.grade() == LandingGrade::Perfect) ++score.perfectDrops;   // a listener
#pragma once

namespace qs {

enum class LandingGrade {
  Perfect,  // one downward press
  Good,     // two
  Normal,   // any other count
  Hit,      // too fast, off a bay, or where nothing takes the container
};

// The points shown for a grade: 25, 10, 5 and -15. The total of a game is counted from the
// grades with the score asset's values, whose defaults are these.
constexpr int LandingPoints(LandingGrade grade) {
  switch (grade) {
    case LandingGrade::Perfect: return 25;
    case LandingGrade::Good: return 10;
    case LandingGrade::Normal: return 5;
    case LandingGrade::Hit: return -15;
  }
  return 0;
}

}  // namespace qs
