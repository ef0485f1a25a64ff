// Lost surfaces in a running client: the frame that meets them is dropped, the next one is
// drawn in full, and nothing is logged. Any other failure of the same calls stays fatal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/replay_run.h"

namespace {

using testsupport::Image;
using testsupport::ReadPng;
using testsupport::RunReplay;
using testsupport::SampleWorldFolder;

constexpr int32_t kSurfaceLost = static_cast<int32_t>(0x887601C2u);
constexpr int32_t kSurfaceBusy = static_cast<int32_t>(0x887601AEu);

// The player walks right the whole time, so every frame differs from the one before. Frame 5
// meets the loss; its shot is never taken, since the frame is not shown.
const char kScript[] =
    "2 key RIGHT down\n"
    "5 shot lost.png\n"
    "6 shot after.png\n"
    "8 shot later.png\n"
    "9 quit 0\n";

std::vector<std::string> Options(bool fullScreen, std::vector<std::string> more) {
  std::vector<std::string> options = {"--sleep-ms", "16"};
  if (fullScreen) options.push_back("--fullscreen");
  options.insert(options.end(), more.begin(), more.end());
  return options;
}

std::string Fail(const char* call, int nth, int32_t result) {
  return std::string(call) + "#" + std::to_string(nth) + "=" + std::to_string(result);
}

struct LossCase {
  const char* name;
  bool loseEvent;                 // the display is really taken away at frame 5
  std::vector<std::string> more;  // further options (injected answers)
};

// Each case against a clean run of the same script: no report, the same pictures from the
// frame after the loss on, and no picture of the frame that met it.
void ExpectFramesDroppedAndRedrawn(bool fullScreen, const std::vector<LossCase>& cases) {
  const auto folder = SampleWorldFolder(fullScreen ? "lost_full" : "lost_windowed");
  const auto clean = RunReplay(folder, kScript, Options(fullScreen, {}));
  ASSERT_EQ(clean.exitCode, 0) << clean.errorOutput;
  Image cleanAfter;
  Image cleanLater;
  ASSERT_TRUE(ReadPng(folder / "after.png", cleanAfter));
  ASSERT_TRUE(ReadPng(folder / "later.png", cleanLater));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* shot : {"lost.png", "after.png", "later.png"}) std::filesystem::remove(folder / shot);
    const auto run = RunReplay(folder, std::string(c.loseEvent ? "5 lose\n" : "") + kScript, Options(fullScreen, c.more));
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_FALSE(std::filesystem::exists(folder / "ErrLog.txt"));
    EXPECT_EQ(run.state["player"], clean.state["player"]);
    EXPECT_FALSE(std::filesystem::exists(folder / "lost.png")) << "the frame that met the loss is not shown";
    Image after;
    Image later;
    ASSERT_TRUE(ReadPng(folder / "after.png", after));
    ASSERT_TRUE(ReadPng(folder / "later.png", later));
    EXPECT_TRUE(after.pixels == cleanAfter.pixels) << "the next frame is drawn in full";
    EXPECT_TRUE(later.pixels == cleanLater.pixels);
  }
}

// Frame 5's calls: Blt 9 fills and Blt 10 presents, Lock 5 describes, GetDC 21 to 25 draw the
// five texts.
TEST(LostSurfaces, WindowedDropsTheFrameAndDrawsTheNextInFull) {
  ExpectFramesDroppedAndRedrawn(
      false, {
                 {"fill", false, {"--fail", Fail("Blt", 9, kSurfaceLost)}},
                 {"lock", false, {"--fail", Fail("Lock", 5, kSurfaceLost)}},
                 {"third text", false, {"--fail", Fail("GetDC", 23, kSurfaceLost)}},
                 {"present", false, {"--fail", Fail("Blt", 10, kSurfaceLost)}},
                 {"display taken away", true, {}},
                 {"taken away, restore refused", true, {"--fail", "Restore#1=0x80004005"}},
             });
}

// Frame 5's calls: Blt 5 fills, Lock 5 describes, GetDC 21 to 25 draw the texts, BltFast 5
// and Flip 5 present.
TEST(LostSurfaces, FullScreenDropsTheFrameAndDrawsTheNextInFull) {
  ExpectFramesDroppedAndRedrawn(
      true, {
                {"fill", false, {"--fail", Fail("Blt", 5, kSurfaceLost)}},
                {"lock", false, {"--fail", Fail("Lock", 5, kSurfaceLost)}},
                {"last text", false, {"--fail", Fail("GetDC", 25, kSurfaceLost)}},
                {"copy to the back buffer", false, {"--fail", Fail("BltFast", 5, kSurfaceLost)}},
                {"flip", false, {"--fail", Fail("Flip", 5, kSurfaceLost)}},
                {"display taken away", true, {}},
                {"taken away, restore refused", true, {"--fail", "Restore#1=0x80004005"}},
            });
}

TEST(LostSurfaces, AnyOtherFailureOfTheSameCallsStaysFatal) {
  const struct {
    bool fullScreen;
    const char* fail;
    const char* message;
  } cases[] = {
      {false, "Lock#5", "GetSurfaceBuffer(Lock) failed with Err : %d"},
      {false, "Blt#10", "Flip failed with Err : %d"},
      {true, "Flip#5", "Flip failed with Err : %d"},
      {true, "GetDC#21", "DrawText(GetDC) failed with Err : %d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fail);
    const auto folder = SampleWorldFolder("fatal");
    const auto run =
        RunReplay(folder, kScript, Options(c.fullScreen, {"--fail", std::string(c.fail) + "=" + std::to_string(kSurfaceBusy)}));
    EXPECT_EQ(run.exitCode, 1);
    std::string expected(c.message);
    expected.replace(expected.find("%d"), 2, std::to_string(kSurfaceBusy));
    std::ifstream log(folder / "ErrLog.txt");
    std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(logged, expected + "\n");
  }
}

// When the surfaces cannot be restored nor made anew, the failing creation step is reported
// as at start-up.
TEST(LostSurfaces, AFailedRecreationIsFatal) {
  const auto folder = SampleWorldFolder("recreate_fails");
  // Start-up makes two surfaces (the primary and the back buffer); the recreation's first fails.
  const auto run = RunReplay(folder, std::string("5 lose\n") + kScript,
                             Options(false, {"--fail", "Restore#1=0x80004005", "--fail", Fail("CreateSurface", 3, kSurfaceBusy)}));
  EXPECT_EQ(run.exitCode, 1);
  std::ifstream log(folder / "ErrLog.txt");
  std::string line;
  std::getline(log, line);
  EXPECT_EQ(line, "CreateSurface failed with Err : " + std::to_string(kSurfaceBusy));
}

}  // namespace
