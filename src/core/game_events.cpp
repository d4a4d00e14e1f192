/*
 * Converts landing grades to and from the code a score event carries, and writes events' plain
 * fields as JSON, with positions rounded. Events that do not override WriteFields, including those
 * holding only pointers, add no fields.
 */
#include "core/game_events.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace qs {
namespace {

// Three decimals keep trace lines short and stable across float noise; adding 0 turns a
// rounded -0 into 0 so it does not print as "-0.0".
double Round3(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0 + 0.0; }

nlohmann::ordered_json Position(const glm::vec3& p) {
  return nlohmann::ordered_json::array({Round3(p.x), Round3(p.y), Round3(p.z)});
}

}  // namespace

void GameEvent::WriteFields(nlohmann::ordered_json&) const {}

GameEvent_Score GameEvent_Score::Of(LandingGrade grade, int tries, glm::vec3 position) {
  // A hit drops the press count, while a landing keeps it: Good with 2 tries stores 2, which
  // grade() reads back as Good. The points come from the grade alone, so tries must agree with it.
  return GameEvent_Score(grade == LandingGrade::Hit ? HIT_CODE : tries, LandingPoints(grade), position);
}

std::optional<LandingGrade> GameEvent_Score::grade() const {
  if (tries == HIT_CODE) return LandingGrade::Hit;
  if (tries == 1) return LandingGrade::Perfect;
  if (tries == 2) return LandingGrade::Good;
  if (tries >= 3) return LandingGrade::Normal;
  return std::nullopt;
}

void GameEvent_Score::WriteFields(nlohmann::ordered_json& out) const {
  out["score"] = score;
  out["tries"] = tries;
  out["position"] = Position(position);
}

void GameEvent_SetPause::WriteFields(nlohmann::ordered_json& out) const { out["status"] = status; }

void GameEvent_FXEvent::WriteFields(nlohmann::ordered_json& out) const { out["position"] = Position(position); }

}  // namespace qs
