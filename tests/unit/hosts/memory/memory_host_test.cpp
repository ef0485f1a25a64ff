/*
 * Pins down MemoryHost, whose clock, input, display modes and failures are set by the test. Each
 * PollEvents call begins the next frame, counted from 1, runs onFrameStart and then hands over the
 * events queued for that frame. Present passes that frame number on to its hook. Time runs
 * separately: polling leaves the tick count alone and Sleep moves it.
 */
#include "tests/unit/platform/platform_fixture.h"

namespace {

using Kind = platform::HostEvent::Kind;
using platform::MemoryHost;

TEST(MemoryHostTest, ClockMovesOnlyBySleepAndWraps) {
  MemoryHost::Options options;
  options.startTick = 0xFFFFFFFEu;
  // Ticks per millisecond asked for: Sleep(1) adds 3, taking 0xFFFFFFFE past the 32-bit end to 1,
  // and Sleep(2) adds 6, giving 7.
  options.sleepMs = 3;
  MemoryHost host(options);
  std::vector<uint32_t> sleptAt;
  // Runs after the clock has moved, so it records 1 and 7, not the ticks before each sleep.
  host.onSleep = [&](int32_t) { sleptAt.push_back(host.TickCount()); };
  EXPECT_EQ(host.TickCount(), 0xFFFFFFFEu);
  std::vector<platform::HostEvent> events;
  host.PollEvents(events);
  EXPECT_EQ(host.TickCount(), 0xFFFFFFFEu);
  host.Sleep(1);
  EXPECT_EQ(host.TickCount(), 1u);
  host.Sleep(2);
  EXPECT_EQ(host.TickCount(), 7u);
  EXPECT_EQ(sleptAt, (std::vector<uint32_t>{1, 7}));
}

TEST(MemoryHostTest, EventsArriveInTheirFrameAfterTheFrameStartHook) {
  MemoryHost host;
  host.QueueEvent(2, Key(Kind::KeyDown, 'A'));
  host.QueueEvent(1, Key(Kind::KeyDown, 'B'));
  std::vector<int32_t> started;
  host.onFrameStart = [&](int32_t frame) {
    started.push_back(frame);
    // Queued while frame 3 is starting and still delivered in it, which works only if the hook
    // runs before the events are collected.
    if (frame == 3) host.QueueEvent(3, Event(Kind::Close));
  };
  std::vector<std::vector<platform::HostEvent>> perFrame(3);
  for (auto& events : perFrame) host.PollEvents(events);
  EXPECT_EQ(started, (std::vector<int32_t>{1, 2, 3}));
  ASSERT_EQ(perFrame[0].size(), 1u);
  EXPECT_EQ(perFrame[0][0].vk, static_cast<uint32_t>('B'));
  ASSERT_EQ(perFrame[1].size(), 1u);
  EXPECT_EQ(perFrame[1][0].vk, static_cast<uint32_t>('A'));
  ASSERT_EQ(perFrame[2].size(), 1u);
  EXPECT_EQ(perFrame[2][0].kind, Kind::Close);
  EXPECT_EQ(host.Frame(), 3);
}

TEST(MemoryHostTest, WaitingWithNothingScriptedClosesTheWindow) {
  MemoryHost host;
  std::vector<platform::HostEvent> events;
  // Nothing queued could ever end this wait, so a Close event arrives instead of a hang.
  host.WaitEvents(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::Close);
}

TEST(MemoryHostTest, DisplayModesAreTheListedOnesAt32Bits) {
  MemoryHost::Options options;
  options.screenWidth = 1920;
  options.screenHeight = 1080;
  MemoryHost host(options);
  EXPECT_EQ(host.SupportedModes().size(), 4u);
  for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}, {1920, 1080}})
    EXPECT_TRUE(host.SetDisplayMode(w, h, 32)) << w << "x" << h;
  EXPECT_FALSE(host.SetDisplayMode(640, 480, 16));
  EXPECT_FALSE(host.SetDisplayMode(1280, 1024, 32));
  ASSERT_TRUE(host.CurrentDisplayMode().has_value());
  // The two refused requests leave the last accepted mode in place.
  EXPECT_EQ(host.CurrentDisplayMode()->width, 1920);
  EXPECT_EQ(MemoryHost().SupportedModes().size(), 3u) << "1024x768 is listed once";
}

TEST(MemoryHostTest, FaultsCountCallsFromOne) {
  MemoryHost host;
  host.FailCall("Blt", 2, -5);
  host.FailCall("Blt", 4, -6);
  // Call number 0 makes every call fail, not one.
  host.FailCall("Flip", 0, -7);
  // Asking for the fault also counts the call, so the order of these lines matters: Blt gives 0,
  // -5, 0, -6.
  EXPECT_EQ(host.FaultFor("Blt"), 0);
  EXPECT_EQ(host.FaultFor("Blt"), -5);
  EXPECT_EQ(host.FaultFor("Blt"), 0);
  EXPECT_EQ(host.FaultFor("Blt"), -6);
  EXPECT_EQ(host.FaultFor("Flip"), -7);
  EXPECT_EQ(host.FaultFor("Flip"), -7);
  EXPECT_EQ(host.FaultFor("Lock"), 0);
  EXPECT_EQ(host.CallCount("Blt"), 4);
  EXPECT_EQ(host.CallCount("Flip"), 2);
  EXPECT_EQ(host.CallCount("GetDC"), 0);
}

TEST(MemoryHostTest, PresentKeepsAPackedCopyAndReportsTheFrame) {
  MemoryHost host;
  std::vector<platform::HostEvent> events;
  host.PollEvents(events);
  host.PollEvents(events);
  const uint32_t pixels[] = {1, 2, 99, 3, 4, 99};  // 2 x 2 with a pitch of 3
  int32_t presentedFrame = 0;
  host.onPresent = [&](int32_t frame, const platform::ImageView& image) {
    presentedFrame = frame;
    // The hook sees the packed copy: the pitch is down from 3 to 2 and the 99s are gone.
    EXPECT_EQ(image.pitchPixels, 2);
  };
  host.Present(platform::ImageView{pixels, 2, 2, 3});
  EXPECT_EQ(presentedFrame, 2);
  EXPECT_EQ(host.LastImage(), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(host.PresentCount(), 1);
}

}  // namespace
