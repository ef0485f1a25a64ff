// Skipping still frames (--skip-still-frames, the desktop client's way): a still world hands
// the host no picture again, and whatever changes, the window shows after every frame what it
// shows when every frame is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/replay_run.h"

namespace {

using testsupport::Image;
using testsupport::ReadPng;
using testsupport::RunReplay;
using testsupport::SampleWorldFolder;

const char kSkip[] = "--skip-still-frames";

TEST(StillFrames, StillWorldIsPresentedOnce) {
  // One millisecond a frame: the frame-rate text, set in the first frame, next changes when
  // its measuring window closes after frame 500. Until then nothing changes.
  const auto folder = SampleWorldFolder("still");
  const auto skipping = RunReplay(folder, "400 quit 0\n", {kSkip});
  ASSERT_EQ(skipping.exitCode, 0) << skipping.errorOutput;
  EXPECT_EQ(skipping.state["frames"], 400);
  EXPECT_EQ(skipping.state["presents"], 1);
  // The rest of the loop runs every frame as before: the same rate is measured.
  const auto drawing = RunReplay(folder, "400 quit 0\n");
  ASSERT_EQ(drawing.exitCode, 0) << drawing.errorOutput;
  EXPECT_EQ(drawing.state["presents"], 399);  // the frame that takes the quit draws nothing
  EXPECT_EQ(skipping.state["fps"], drawing.state["fps"]);
  EXPECT_EQ(skipping.state["tick"], drawing.state["tick"]);

  // The text's next change (frame 502: 501 frames in 501 ms) is presented once; the window
  // after it (frame 1003) measures the same rate, so the text and the picture stay the same.
  const auto longer = RunReplay(folder, "1200 quit 0\n", {kSkip});
  ASSERT_EQ(longer.exitCode, 0) << longer.errorOutput;
  EXPECT_EQ(longer.state["presents"], 2);
}

TEST(StillFrames, DamagedWindowIsDrawnAgain) {
  // The platform says so with WM_PAINT; each one taken draws one frame.
  const auto run = RunReplay(SampleWorldFolder("expose"), "100 expose\n200 expose\n400 quit 0\n", {kSkip});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(run.state["presents"], 3);
}

// One class of change each: the picture shown after every frame, skipping still frames, is
// the picture shown drawing every frame.
struct ChangeCase {
  const char* name;
  const char* events;
  std::vector<std::string> options;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class StillFramesChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(StillFramesChange, ShowsWhatDrawingEveryFrameShows) {
  constexpr int kFrames = 40;
  const ChangeCase& c = GetParam();
  std::string shots;
  for (int frame = 1; frame <= kFrames; ++frame)
    shots += std::to_string(frame) + " shot f" + std::to_string(frame) + ".png\n";
  const std::string script = c.events + shots + std::to_string(kFrames + 1) + " quit 0\n";
  // 16 ms a frame: a step takes about 23 frames, the frame-rate text changes every 32.
  std::vector<std::string> options = c.options;
  options.insert(options.end(), {"--sleep-ms", "16"});
  const auto every = SampleWorldFolder(std::string("every_") + c.name);
  const auto skip = SampleWorldFolder(std::string("skip_") + c.name);
  const auto drawn = RunReplay(every, script, options);
  ASSERT_EQ(drawn.exitCode, 0) << drawn.errorOutput;
  options.push_back(kSkip);
  const auto skipped = RunReplay(skip, script, options);
  ASSERT_EQ(skipped.exitCode, 0) << skipped.errorOutput;
  EXPECT_LE(skipped.state["presents"].get<int>(), drawn.state["presents"].get<int>());
  for (const char* key : {"player", "characters", "camera", "scroll", "textBox", "fps", "tick"})
    EXPECT_EQ(skipped.state[key], drawn.state[key]) << key;
  int compared = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    const std::string name = "f" + std::to_string(frame) + ".png";
    Image shown;
    ASSERT_TRUE(ReadPng(skip / name, shown)) << "frame " << frame << " left no picture";
    // A frame that met lost surfaces is dropped, and shows what the frame before showed.
    Image expected;
    if (!ReadPng(every / name, expected)) continue;
    ++compared;
    EXPECT_TRUE(shown.width == expected.width && shown.height == expected.height && shown.pixels == expected.pixels)
        << "frame " << frame << " differs";
  }
  EXPECT_GE(compared, kFrames - 2);
}

INSTANTIATE_TEST_SUITE_P(
    EveryClass, StillFramesChange,
    ::testing::Values(ChangeCase{"key_walk", "2 key RIGHT down\n20 key RIGHT up\n", {}},
                      ChangeCase{"click_walk", "2 click 380 270\n", {}},
                      ChangeCase{"other_character_walk", "2 key D down\n10 key D up\n", {}},
                      ChangeCase{"typing_and_backspace", "3 type xy\n20 key BACK down\n21 key BACK up\n", {}},
                      ChangeCase{"ime_result", "3 ime h\xc3\xa9llo\n", {}},
                      ChangeCase{"input_language", "3 langchange IBus\n", {}},
                      ChangeCase{"surfaces_lost", "2 key RIGHT down\n5 lose\n12 key RIGHT up\n30 lose\n", {}},
                      ChangeCase{"window_damaged", "10 expose\n11 expose\n", {}},
                      ChangeCase{"frame_rate_text", "", {}},
                      ChangeCase{"full_screen", "2 key DOWN down\n8 key DOWN up\n20 lose\n", {"--fullscreen"}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
