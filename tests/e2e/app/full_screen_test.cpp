// The full-screen back-end run through client-replay in the sample world.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/replay_run.h"

namespace {

using testsupport::SampleWorldFolder;
using testsupport::Image;
using testsupport::ReadPng;
using testsupport::RunReplay;

// The popup has the size of the screen given by --screen, while the display mode is 640 x 480
// whatever that size, so the two are checked apart.
TEST(FullScreen, TakesTheDisplayWithAScreenSizedPopup) {
  const auto run = RunReplay(SampleWorldFolder("popup"), "3 quit 0\n", {"--fullscreen", "--screen", "1280x1024"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(run.state["window"], (nlohmann::json{{"x", 0}, {"y", 0}, {"width", 1280}, {"height", 1024}}));
  EXPECT_EQ(run.state["displayMode"], (nlohmann::json{{"width", 640}, {"height", 480}, {"bpp", 32}}));
}

// Plays one script twice, in a window and in full screen, and expects the same player state and
// the same pixels. Each run has its own folder because both write their shots under the same
// names.
TEST(FullScreen, ShowsTheSameViewAsTheWindowWhileWalking) {
  // Walk right with the keyboard, then click somewhere and follow the path.
  const std::string script =
      "5 key RIGHT down\n"
      "30 shot walk.png\n"
      "40 key RIGHT up\n"
      "60 click 420 300\n"
      "90 shot path.png\n"
      "91 quit 0\n";
  const std::vector<std::string> common = {"--sleep-ms", "16"};
  const auto windowedFolder = SampleWorldFolder("windowed");
  const auto fullFolder = SampleWorldFolder("full");
  const auto windowed = RunReplay(windowedFolder, script, common);
  auto fullOptions = common;
  fullOptions.push_back("--fullscreen");
  const auto full = RunReplay(fullFolder, script, fullOptions);
  ASSERT_EQ(windowed.exitCode, 0) << windowed.errorOutput;
  ASSERT_EQ(full.exitCode, 0) << full.errorOutput;
  EXPECT_EQ(windowed.state["player"], full.state["player"]);
  // Two players that never moved would be equal too, so this makes sure that the comparison above
  // covers a walk.
  EXPECT_NE(windowed.state["player"]["x"], 36) << "the player walked";

  for (const char* shot : {"walk.png", "path.png"}) {
    SCOPED_TRACE(shot);
    Image a;
    Image b;
    ASSERT_TRUE(ReadPng(windowedFolder / shot, a));
    ASSERT_TRUE(ReadPng(fullFolder / shot, b));
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(b.width, 640);
    EXPECT_EQ(b.height, 480);
    // Compared inside EXPECT_TRUE so that a mismatch does not print the contents of both images.
    EXPECT_TRUE(a.pixels == b.pixels);
  }
}

// The injected answer makes SetDisplayMode fail. The script would quit with 0, so an exit code of
// 1 shows that the failure ended the run.
TEST(FullScreen, ARefusedModeIsLoggedAndEndsTheProcess) {
  const auto folder = SampleWorldFolder("refused");
  const auto run = RunReplay(folder, "3 quit 0\n", {"--fullscreen", "--fail", "SetDisplayMode=0x88760000"});
  EXPECT_EQ(run.exitCode, 1) << "a fatal report is a failure";
  std::ifstream log(folder / "ErrLog.txt");
  std::string line;
  std::getline(log, line);
  // The result is logged as a signed number: 0x88760000 is 2289434624 unsigned, and less
  // 4294967296 that is -2005532672.
  EXPECT_EQ(line, "SetDisplayMode failed with Err : " + std::to_string(static_cast<int32_t>(0x88760000u)));
  EXPECT_NE(run.errorOutput.find(line + "\n"), std::string::npos) << "the same line on stderr";
  EXPECT_EQ(run.state["exitCode"], 1) << "the state is still written after a fatal report";
}

}  // namespace
