#include "crane/touchdown_cue.h"

#include <glm/geometric.hpp>

#include "crane/landing_judge.h"
#include "crane/spreader.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {

namespace {
// Slower than this (units per step) the spreader counts as standing, not coming down.
constexpr float kStill = 0.01f;
}  // namespace

TouchdownCue::Cue TouchdownCue::Judge(glm::vec2 step, float landingLimit, bool onBay) {
  if (step.y > -kStill) return Cue::Hidden;
  // Asked of the landing's own judge, on the same last step: what it would grade a touch-down now.
  LandingJudge::Touchdown now;
  now.speed = glm::length(step);
  now.maxLandingSpeed = landingLimit;
  now.centeredAtBay = onBay;
  now.tries = 1;
  return LandingJudge::Judge(now) == LandingGrade::Hit ? Cue::TooFast : Cue::SlowEnough;
}

void TouchdownCue::LateUpdate() {
  if (!spreader || !lamp) return;
  const Spreader& s = *spreader;
  const glm::vec3 p = s.transform().position();
  cue = s.spreaderStatus == SpreaderStatus::Moving
            ? Judge(glm::vec2(p - s.oldPosition), s.MAX_LANDING_SPEED(), s.centeredAtBay)
            : Cue::Hidden;
  lamp->SetEnabled(cue != Cue::Hidden);
  if (cue == Cue::Hidden) return;
  lamp->sprite = cue == Cue::SlowEnough ? slowEnough : tooFast;
  const glm::vec2 off = s.spreaderDepth == SpreaderDepth::SpreaderOnShip ? offsetOverShip : offsetOverTrailer;
  const glm::vec3 at = lamp->transform().position();
  lamp->transform().SetPosition({p.x + off.x, p.y + off.y, at.z});
}

}  // namespace qs
