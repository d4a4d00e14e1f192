/*
 * Grades contacts without keeping any state, and counts pick-ups and releases between one
 * qualifying arrival and the next.
 */
#include "crane/landing_judge.h"

namespace qs {

LandingGrade LandingJudge::Judge(const Touchdown& t) {
  // A speed exactly at the limit still lands.
  if (t.speed > t.maxLandingSpeed || !t.centeredAtBay || !t.placeForCargo) return LandingGrade::Hit;
  return GradeOf(t.tries);
}

LandingGrade LandingJudge::GradeOf(int tries) {
  if (tries == 1) return LandingGrade::Perfect;
  if (tries == 2) return LandingGrade::Good;
  return LandingGrade::Normal;
}

bool LandingJudge::ScoresPickUp(bool loading, bool overShip) {
  if (!PickUpBelongsToDelivery(loading, overShip)) return false;
  ++pickCargoScoreTimes;
  // Counted before the test: the first gives 1 and scores, the second gives 2 and doesn't.
  return pickCargoScoreTimes < 2;
}

bool LandingJudge::ScoresRelease(bool loading, bool overShip) {
  if (PickUpBelongsToDelivery(loading, overShip)) return false;
  ++releaseCargoScoreTimes;
  return releaseCargoScoreTimes < 2;
}

void LandingJudge::Arrived(bool loading, bool overShip) {
  // Arriving on the release side keeps the counts, so the cycle spans the whole trip.
  if (!PickUpBelongsToDelivery(loading, overShip)) return;
  pickCargoScoreTimes = 0;
  releaseCargoScoreTimes = 0;
}

}  // namespace qs
