/*
 * Steps an Animation through a FrameTiming by moving the global tick g_frameTime by hand. The
 * usual order is SetAction to attach the timing, Start to begin the first frame at the current
 * tick, then a new tick before a call to Advance. Advance compares the time since frameStart with
 * the frame's delay, moves at most one frame, and returns true when a run that does not loop has
 * ended. The fixture sets the shared tick before each test and clears it afterwards.
 */
#include "sprite/animation.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "sprite/frame_globals.h"
#include "sprite/sprite_frame.h"

namespace {

// Animation keeps a pointer to the timing it is given, so tests hold the result in a local
// declared before the Animation that uses it.
FrameTiming MakeTiming(std::initializer_list<float> delays) {
  FrameTiming timing;
  timing.frameCount = static_cast<int32_t>(delays.size());
  timing.delays = std::make_unique<float[]>(delays.size());
  int i = 0;
  for (float d : delays) timing.delays[i++] = d;
  return timing;
}

class AnimationTest : public testing::Test {
 protected:
  // A start other than 0 keeps a frameStart taken from the tick distinct from its constructed
  // value of 0.
  void SetUp() override { g_frameTime = 1000; }
  void TearDown() override { g_frameTime = 0; }
};

TEST_F(AnimationTest, ConstructionDefaults) {
  Animation a;
  EXPECT_TRUE(a.attachPending);
  EXPECT_FALSE(a.looping);
  EXPECT_EQ(a.speed, 1.0f);
  EXPECT_EQ(a.CurrentFrame(), 0);
  EXPECT_FALSE(a.running);
  EXPECT_EQ(a.frameStart, 0u);
  EXPECT_EQ(a.timing, nullptr);
}

TEST_F(AnimationTest, FrameChangesOnlyAfterItsScaledDelay) {
  const FrameTiming timing = MakeTiming({160, 160});
  Animation a;
  // Speed divides the delay: 160 / 16 gives 10 ms. The comparison is strict, so +10 still shows
  // frame 0 and +11 moves on.
  a.speed = 16.0f;
  a.SetAction(timing);
  a.Start();
  // (time offset from the start, expected frame after Advance at that time)
  const std::pair<uint32_t, int32_t> steps[] = {{0, 0}, {9, 0}, {10, 0}, {11, 1}};
  for (const auto& [offset, frame] : steps) {
    g_frameTime = 1000 + offset;
    EXPECT_FALSE(a.Advance());
    EXPECT_EQ(a.CurrentFrame(), frame) << "+" << offset;
  }
  EXPECT_EQ(a.frameStart, 1011u);  // the new frame starts now, not when it was due
}

TEST_F(AnimationTest, RunOfThreeEndsOnce) {
  const FrameTiming timing = MakeTiming({10, 10, 10});
  Animation a;
  a.SetAction(timing);
  a.Start();
  int ends = 0;
  int calls = 0;
  // In 4 ms steps the 10 ms frames pass at 1012 and 1024, and the run ends at 1036. Later calls
  // return false and leave the last frame showing until Stop.
  for (uint32_t t = 1000; t < 1100; t += 4) {
    g_frameTime = t;
    ++calls;
    if (a.Advance()) {
      ++ends;
      EXPECT_EQ(a.CurrentFrame(), 2);
      EXPECT_FALSE(a.running);
      EXPECT_GT(t, 1000u + 30u);  // each of the three frames has had its time
    }
  }
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(a.CurrentFrame(), 2);
  a.Stop();
  EXPECT_EQ(a.CurrentFrame(), 0);
  EXPECT_FALSE(a.running);
}

TEST_F(AnimationTest, OneFramePassedPerCall) {
  const FrameTiming timing = MakeTiming({1, 1, 1});
  Animation a;
  a.SetAction(timing);
  a.Start();
  g_frameTime = 5000;
  EXPECT_FALSE(a.Advance());
  EXPECT_EQ(a.CurrentFrame(), 1);
  EXPECT_FALSE(a.Advance());  // same tick: the new frame has had no time yet
  EXPECT_EQ(a.CurrentFrame(), 1);
  g_frameTime = 5002;
  EXPECT_FALSE(a.Advance());
  g_frameTime = 5004;
  EXPECT_TRUE(a.Advance());
}

TEST_F(AnimationTest, LoopingWrapsToFirstFrame) {
  const FrameTiming timing = MakeTiming({1, 1});
  Animation a;
  a.looping = true;
  a.SetAction(timing);
  a.Start();
  for (int i = 1; i <= 4; ++i) {
    g_frameTime = 1000 + 2 * i;
    EXPECT_FALSE(a.Advance());
    EXPECT_EQ(a.CurrentFrame(), i % 2);
  }
  EXPECT_TRUE(a.running);
}

TEST_F(AnimationTest, DoesNothingUnattachedOrIdle) {
  Animation unattached;
  unattached.Start();
  g_frameTime = 900000;
  EXPECT_FALSE(unattached.Advance());
  EXPECT_EQ(unattached.CurrentFrame(), 0);

  const FrameTiming timing = MakeTiming({1});
  Animation idle;
  idle.SetAction(timing);
  // The tick is still 900000, far past the 1 ms delay, so only the missing Start holds this one
  // back.
  EXPECT_FALSE(idle.Advance());
  EXPECT_EQ(idle.CurrentFrame(), 0);
}

TEST_F(AnimationTest, TickWrapCountsElapsedTime) {
  const FrameTiming timing = MakeTiming({20, 20});
  Animation a;
  a.SetAction(timing);
  g_frameTime = 0xFFFFFFF0u;
  a.Start();
  g_frameTime = 0x00000002u;  // 18 ms later, across the wrap
  EXPECT_FALSE(a.Advance());
  EXPECT_EQ(a.CurrentFrame(), 0);
  g_frameTime = 0x00000005u;  // 21 ms
  EXPECT_FALSE(a.Advance());
  EXPECT_EQ(a.CurrentFrame(), 1);
}

TEST_F(AnimationTest, SetActionResetsFrame) {
  const FrameTiming timing = MakeTiming({1, 1});
  Animation a;
  a.frameIndex = 1;
  a.SetAction(timing);
  EXPECT_EQ(a.CurrentFrame(), 0);
  EXPECT_EQ(a.timing, &timing);
  EXPECT_FALSE(a.attachPending);
}

}  // namespace
