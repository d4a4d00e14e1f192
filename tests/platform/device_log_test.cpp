#include "platform/device/log_once.h"

#include <gtest/gtest.h>

#include "platform/device/log.h"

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

}  // namespace
}  // namespace qs
