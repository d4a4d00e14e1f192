#include "platform/device/log_once.h"

#include <gtest/gtest.h>

#include "platform/device/log.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// Each owner says its message once, at the level it was given; another owner says its own.
TEST(LogOnceTest, EachOwnerSaysItsMessageOnce) {
  LogCapture log;
  LogOnce first, second;
  for (int i = 0; i < 3; ++i) {
    first.Warning("no radio");
    second.Error("no camera");
  }
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("no radio", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("no camera", LogLevel::Error));
  EXPECT_TRUE(first.said());
  EXPECT_FALSE(LogOnce().said());
}

// Kept as a function-local static, it says its message once in each runtime: a fresh game is
// told again, whatever the one before it was told.
TEST(LogOnceTest, AFreshRuntimeIsToldAgain) {
  LogOnce noAudio;
  for (int run = 0; run < 2; ++run) {
    Runtime rt;
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) noAudio.Warning("no audio");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "run " << run;
    EXPECT_TRUE(noAudio.said());
  }
  EXPECT_FALSE(noAudio.said()) << "said in a runtime that has ended";
}

}  // namespace
}  // namespace qs
