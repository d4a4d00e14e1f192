// LandingJudge: what a contact of the spreader is worth. The spreader tells it how the contact
// came about; it answers with a grade and keeps the delivery cycle's scoring counts. It knows
// no scene: the spreader moves the containers, its feedback shows the outcome.
//
//   const LandingGrade grade = LandingJudge::Judge({.speed = s, .maxLandingSpeed = MAX_LANDING_SPEED(), ...});
//   if (grade != LandingGrade::Hit && judge.ScoresRelease(loading, overShip)) Raise(...);
#pragma once

#include "core/landing_grade.h"

namespace qs {

class LandingJudge {
 public:
  // How the spreader met what it touched.
  struct Touchdown {
    float speed = 0;            // length of the last physics step's move, units per step
    float maxLandingSpeed = 0;  // the spreader's landing limit at the game's speed
    bool centeredAtBay = true;
    bool placeForCargo = true;  // false: a hanging container met a surface that takes none
    int tries = 0;              // separate downward presses since the last depth change
  };

  // A hit when faster than the limit, off a bay, or where the container cannot stand; any
  // other contact is a landing graded by its presses (GradeOf).
  static LandingGrade Judge(const Touchdown& touchdown);
  // One press is perfect, two good, any other count (none, or many) normal.
  static LandingGrade GradeOf(int tries);

  // A delivery moves one container from where it is picked up to where it is set down: when
  // loading from the trailer to the ship, when unloading from the ship to the trailer. Only the
  // first pick-up and the first release of each delivery cycle score; a container picked up
  // and set down again within the cycle scores nothing more.
  //
  // Count a pick-up or a release made over the ship (or over the trailer); true when it scores.
  bool ScoresPickUp(bool loading, bool overShip);
  bool ScoresRelease(bool loading, bool overShip);
  // The spreader has arrived over the ship (or the trailer): where pick-ups belong to the
  // delivery, a new cycle begins and nothing of it has scored yet.
  void Arrived(bool loading, bool overShip);

  // Pick-ups and releases of the delivery made in this cycle.
  int pickCargoScoreTimes = 0;
  int releaseCargoScoreTimes = 0;

 private:
  static bool PickUpBelongsToDelivery(bool loading, bool overShip) { return loading ? !overShip : overShip; }
};

}  // namespace qs
