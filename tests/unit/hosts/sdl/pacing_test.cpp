#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hosts/sdl/sdl_pacing.h"

namespace platform::sdl {
namespace {

constexpr uint64_t kMs = 1'000'000;

TEST(FramePacer, RestsUntilTheNextSlotOfTheGrid) {
  struct Step {
    uint64_t now;        // ms; the loop calls Sleep
    uint32_t requested;  // ms
    uint64_t until;      // ms
  };
  // 100 Hz: slots 10 ms apart, anchored 1 ms after the first Sleep.
  const std::vector<Step> steps = {
      {1000, 1, 1001},   // first frame: only the time asked for, the grid starts there
      {1003, 1, 1011},   // drew in 2 ms: rests until the next slot
      {1013, 1, 1021},   // woke a little late: the grid does not drift
      {1015, 1, 1021},   // drew early for input: the same slot stays due
      {1023, 30, 1053},  // a longer rest than a slot is kept whole,
      {1054, 1, 1055},   // and the slots it passed are not made up for
      {1056, 1, 1065},
      {1080, 1, 1081},   // a frame more than an interval late: no waiting for the grid
      {1082, 1, 1091},   // and the grid starts again from there
  };
  FramePacer pacer;
  pacer.SetRefreshRate(100);
  for (const Step& step : steps) {
    EXPECT_EQ(pacer.RestUntil(step.now * kMs, step.requested), step.until * kMs) << "Sleep at " << step.now;
  }
}

TEST(FramePacer, UnknownRefreshRateCountsAsSixtyHertz) {
  for (const int32_t hertz : {0, -1, 60}) {
    FramePacer pacer;
    pacer.SetRefreshRate(hertz);
    EXPECT_EQ(pacer.IntervalNs(), 16'666'666u) << hertz;
  }
  FramePacer pacer;
  pacer.SetRefreshRate(144);
  EXPECT_EQ(pacer.IntervalNs(), 6'944'444u);
}

// A whole second of the frame loop: draw, Sleep(1), wake up to a millisecond late.
int FramesInASecond(int32_t hertz, uint64_t drawNs) {
  FramePacer pacer;
  pacer.SetRefreshRate(hertz);
  uint64_t now = 5000 * kMs;
  const uint64_t end = now + 1000 * kMs;
  int frames = 0;
  for (int i = 0; now < end; ++i) {
    now += drawNs;
    ++frames;
    now = pacer.RestUntil(now, 1) + (i % 3) * kMs / 3;
  }
  return frames;
}

TEST(FramePacer, LoopRunsAtTheDisplayRateOrAsFastAsItCan) {
  struct Case {
    int32_t hertz;
    uint64_t drawNs;
    int minFrames, maxFrames;
  };
  for (const Case& c : {Case{60, 2 * kMs, 59, 61}, Case{144, 1 * kMs, 143, 145}, Case{0, kMs / 10, 59, 61},
                        // Slower than the display: never held back beyond the millisecond asked for.
                        Case{60, 25 * kMs, 38, 39}}) {
    const int frames = FramesInASecond(c.hertz, c.drawNs);
    EXPECT_GE(frames, c.minFrames) << c.hertz << " Hz, " << c.drawNs << " ns a frame";
    EXPECT_LE(frames, c.maxFrames) << c.hertz << " Hz, " << c.drawNs << " ns a frame";
  }
}

}  // namespace
}  // namespace platform::sdl
