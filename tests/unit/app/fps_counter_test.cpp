/*
 * Checks when the frame counter closes its measuring window and which rate it then gives, setting
 * its tick and count directly before a single Update per case.
 */
#include "app/fps_counter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct FpsCase {
  const char* name;
  uint32_t lastTick;
  // Update counts its own frame before working out the rate, so 9 here gives 10 frames over 501
  // ms.
  uint32_t frameCountBefore;
  uint32_t now;
  bool closes;
  double rate;  // framesPerSecond after the update when the window closes
};

// The measuring window closes strictly after 500 ms; the unsigned difference survives a wrap.
TEST(FpsCounter, MeasuringWindow) {
  // In the wrap-around row, 0x100 minus 0xFFFFFF00 is 0x200 modulo 2^32, so 512 ms have passed.
  const FpsCase cases[] = {
      {"exactly 500 ms stays open", 1000, 9, 1500, false, 0.0},
      {"501 ms closes", 1000, 9, 1501, true, 10.0 / 501.0 * 1000.0},
      {"wrap-around", 0xFFFFFF00u, 19, 0x100u, true, 20.0 / 512.0 * 1000.0},
      {"first frame after a long uptime", 0, 0, 1000000, true, 1.0 / 1000000.0 * 1000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FpsCounter counter;
    counter.lastTick = c.lastTick;
    counter.frameCount = c.frameCountBefore;
    counter.Update(c.now);
    if (c.closes) {
      EXPECT_DOUBLE_EQ(counter.framesPerSecond, c.rate);
      EXPECT_EQ(counter.lastTick, c.now);
      EXPECT_EQ(counter.frameCount, 0u);
    } else {
      EXPECT_EQ(counter.framesPerSecond, 0.0);
      EXPECT_EQ(counter.lastTick, c.lastTick);
      EXPECT_EQ(counter.frameCount, c.frameCountBefore + 1);
    }
  }
}

TEST(FpsCounter, FirstRateShowsAsZeroAfterLongUptime) {
  FpsCounter counter;
  counter.Update(1000000);
  char text[32];
  // One frame over 1000000 ms is a rate of 0.001, which two decimals round to 0.00.
  std::snprintf(text, sizeof(text), "%.2f", counter.framesPerSecond);
  EXPECT_EQ(std::string(text), "0.00");
}

}  // namespace
