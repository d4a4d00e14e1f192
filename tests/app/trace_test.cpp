/*
 * Checks the trace by opening a file, hooking the observers to the event bus, raising events and
 * reading the file back as one JSON object per line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "core/event_bus.h"
#include "core/game_events.h"
#include "platform/loop/trace.h"
#include "support/process.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

class TraceTest : public test::RuntimeTest {};

std::vector<nlohmann::json> Lines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::istringstream in(test::ReadFile(path));
  // A line that is not valid JSON, even an empty one, makes parse throw and fails the test.
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST_F(TraceTest, EveryRaisedEventIsOneLineWithFrameTimeAndFields) {
  std::string path = test::MakeTempDir("qs_trace_") + "/trace.jsonl";
  ASSERT_TRUE(Trace::Open(path));
  InstallTraceObservers();
  RunFrames(30);
  EventBus::Raise(GameEvent_GameStart());
  EventBus::Raise(GameEvent_Score(1, 25, glm::vec3(1.5f, 2.0f, 0.0f)));
  Trace::Close();
  auto lines = Lines(path);
  // Exactly two: the 30 frames run beforehand must add no lines of their own.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["frame"], 30);
  // 30 frames giving 0.5 s means a step of 1/60 s per frame.
  EXPECT_NEAR(lines[0]["t"].get<double>(), 0.5, 1e-9);
  EXPECT_EQ(lines[0]["event"], "GameEvent_GameStart");
  EXPECT_EQ(lines[1]["event"], "GameEvent_Score");
  EXPECT_EQ(lines[1]["score"], 25);
  EXPECT_EQ(lines[1]["tries"], 1);
  // The line starts with frame and time, as readers of the trace expect.
  EXPECT_EQ(test::ReadFile(path).rfind("{\"frame\":30,\"t\":0.5,\"event\"", 0), 0u);
}

TEST_F(TraceTest, NothingIsWrittenWithoutATraceFile) {
  // Observers are installed with no trace opened, so the raise below reaches them while tracing is
  // off.
  InstallTraceObservers();
  EXPECT_FALSE(Trace::enabled());
  EventBus::Raise(GameEvent_GameStart());  // must simply do nothing
}

}  // namespace
}  // namespace qs
