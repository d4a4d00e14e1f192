/*
 * Checks what the game's event classes carry and how they describe themselves: their class names,
 * the score and grade rules, and the JSON fields written for a trace. Expected traces are compared
 * as dumped strings, so field order and number rounding are part of what is tested. The events are
 * built and read directly, without a bus or a runtime.
 */
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/game_events.h"

namespace qs {
namespace {

using nlohmann::ordered_json;

// Starts from an empty object, so an event that writes no fields dumps as "{}" and not as "null".
// The ordered JSON type keeps the fields in the order they were written.
ordered_json Fields(const GameEvent& e) {
  ordered_json out = ordered_json::object();
  e.WriteFields(out);
  return out;
}

TEST(GameEventsTest, EveryEventNamesItsExactClass) {
  // Held through the base pointer, so Name() has to be answered by the run-time class.
  struct Row {
    std::shared_ptr<GameEvent> event;
    const char* name;
  };
  const std::vector<Row> rows = {
      {std::make_shared<GameEvent_GameInitialized>(nullptr, nullptr), "GameEvent_GameInitialized"},
      {std::make_shared<GameEvent_GameStart>(), "GameEvent_GameStart"},
      {std::make_shared<GameEvent_GameOver>(), "GameEvent_GameOver"},
      {std::make_shared<GameEvent_Score>(1, 100, glm::vec3(0)), "GameEvent_Score"},
      {std::make_shared<GameEvent_BadLanding>(), "GameEvent_BadLanding"},
      {std::make_shared<GameEvent_PerfectLanding>(), "GameEvent_PerfectLanding"},
      {std::make_shared<GameEvent_ActionOnShip>(), "GameEvent_ActionOnShip"},
      {std::make_shared<GameEvent_ShipDocked>(), "GameEvent_ShipDocked"},
      {std::make_shared<GameEvent_ShipLeft>(), "GameEvent_ShipLeft"},
      {std::make_shared<GameEvent_ShipIsFull>(), "GameEvent_ShipIsFull"},
      {std::make_shared<GameEvent_ExpertModeShiftChange>(), "GameEvent_ExpertModeShiftChange"},
      {std::make_shared<GameEvent_SetPause>(true), "GameEvent_SetPause"},
      {std::make_shared<GameEvent_FXEvent>(nullptr, glm::vec3(0)), "GameEvent_FXEvent"},
      {std::make_shared<GameEvent_StartReplay>(), "GameEvent_StartReplay"},
  };
  for (const Row& row : rows) EXPECT_STREQ(row.event->Name(), row.name);
}

TEST(GameEventsTest, ShiftChangeIsAShipIsFullEvent) {
  // Listeners are still chosen by exact class, so this relation alone does not bring a shift
  // change to a ShipIsFull listener.
  EXPECT_TRUE((std::is_base_of_v<GameEvent_ShipIsFull, GameEvent_ExpertModeShiftChange>));
}

TEST(GameEventsTest, ScoreConstructorTakesTriesFirstAndTracesInFieldOrder) {
  const GameEvent_Score e(-1, 150, glm::vec3(1.23456f, -0.0004f, 10.0f));
  EXPECT_EQ(e.score, 150);
  EXPECT_EQ(e.tries, -1);
  EXPECT_EQ(e.position, glm::vec3(1.23456f, -0.0004f, 10.0f));
  // Coordinates are rounded to three decimals: 1.23456 becomes 1.235, and -0.0004 becomes 0.0
  // without a minus sign.
  EXPECT_EQ(Fields(e).dump(), R"({"score":150,"tries":-1,"position":[1.235,0.0,10.0]})");
}

// The code a score event carries is the presses of a landing, -1 for a hit; the game manager
// and the score label read the grade back from it.
TEST(GameEventsTest, AScoreCodeStandsForItsGrade) {
  // From 3 upwards a code means Normal, as 3 and 10 show; 0 and codes below -1 have no grade.
  struct Row {
    int code;
    std::optional<LandingGrade> grade;
  };
  const Row rows[] = {
      {1, LandingGrade::Perfect}, {2, LandingGrade::Good}, {3, LandingGrade::Normal}, {10, LandingGrade::Normal},
      {-1, LandingGrade::Hit},    {0, std::nullopt},       {-2, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GameEvent_Score(row.code, 0, glm::vec3(0)).grade(), row.grade) << "code " << row.code;
  }
}

// The presses become the code except for a hit: Normal with 11 presses gives 5 points and code 11,
// while Hit with 2 presses gives -15 points and code -1. Reading the grade back from the code must
// return the one passed in.
TEST(GameEventsTest, AContactsScoreShowsTheGradesPointsAndCodesAHitAsMinusOne) {
  struct Row {
    LandingGrade grade;
    int tries;
    int score;
    int code;
  };
  const Row rows[] = {
      {LandingGrade::Perfect, 1, 25, 1},
      {LandingGrade::Good, 2, 10, 2},
      {LandingGrade::Normal, 11, 5, 11},  // the presses stay in the code, as the trace shows them
      {LandingGrade::Hit, 2, -15, -1},
  };
  for (const Row& row : rows) {
    const GameEvent_Score e = GameEvent_Score::Of(row.grade, row.tries, glm::vec3(4, 5, 0));
    EXPECT_EQ(e.score, row.score) << row.tries;
    EXPECT_EQ(e.tries, row.code) << row.tries;
    EXPECT_EQ(e.grade(), row.grade) << row.tries;
    EXPECT_EQ(e.position, glm::vec3(4, 5, 0));
  }
}

TEST(GameEventsTest, TracesPlainFieldsAndLeavesPointersOut) {
  // Gives the pointers a non-null address to hold; they are only compared here, never followed.
  int anything = 0;
  auto* status = reinterpret_cast<GameStatusSO*>(&anything);
  auto* profile = reinterpret_cast<PlayerProfileSO*>(&anything);
  auto* fx = reinterpret_cast<FXSO*>(&anything);

  const GameEvent_GameInitialized initialized(status, profile);
  EXPECT_EQ(initialized.gameStatus, status);
  EXPECT_EQ(initialized.playerProfile, profile);
  EXPECT_EQ(Fields(initialized).dump(), "{}");

  const GameEvent_FXEvent fxEvent(fx, glm::vec3(-2.5f, 0.0005f, 3.14159f));
  EXPECT_EQ(fxEvent.fxSO, fx);
  // Just the position is written: 0.0005 rounds up to 0.001 and 3.14159 to 3.142, while the effect
  // pointer is left out.
  EXPECT_EQ(Fields(fxEvent).dump(), R"({"position":[-2.5,0.001,3.142]})");

  EXPECT_EQ(Fields(GameEvent_SetPause(true)).dump(), R"({"status":true})");
  EXPECT_EQ(Fields(GameEvent_ShipDocked()).dump(), "{}");
}

}  // namespace
}  // namespace qs
