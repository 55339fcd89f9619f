/*
 * Logs under one capture while the debug switch goes off, on and off again, then checks which
 * lines arrived, so the order of the calls decides the result.
 */
#include <gtest/gtest.h>

#include "platform/log.h"

using Engine::Log;
using Engine::LogLevel;

TEST(Log, DebugLinesOnlyWhenEnabledOthersAlways) {
  Log::Capture cap;
  Log::SetDebugEnabled(false);
  Log::Debug("hidden");
  Log::Info("info line");
  Log::Warning("warn line");
  Log::Error("error line");
  Log::SetDebugEnabled(true);
  Log::Debug("shown");
  // Leaves debug lines off for later tests.
  Log::SetDebugEnabled(false);
  EXPECT_FALSE(cap.Contains("hidden"));
  EXPECT_TRUE(cap.Contains(LogLevel::Debug, "shown"));
  EXPECT_EQ(cap.Count(LogLevel::Info, "info line"), 1);
  EXPECT_EQ(cap.Count(LogLevel::Warning, "warn line"), 1);
  EXPECT_EQ(cap.Count(LogLevel::Error, "error line"), 1);
}
