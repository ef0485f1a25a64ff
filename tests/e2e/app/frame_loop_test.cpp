// The whole client run on the memory host through client-replay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/replay_run.h"

namespace {

using testsupport::BareWorldFolder;
using testsupport::Image;
using testsupport::ReadPng;
using testsupport::RunReplay;

constexpr uint32_t kBlue = 0x000000FF;


TEST(FrameLoop, TakesOneMessagePerFrame) {
  const auto folder = BareWorldFolder("one_message");
  // Two key presses and the quit are queued together; the quit is taken in the third frame.
  const auto run = RunReplay(folder, "1 key LEFT down\n1 key UP down\n1 quit 7\n");
  EXPECT_EQ(run.exitCode, 7);
  ASSERT_TRUE(run.state.is_object()) << run.errorOutput;
  EXPECT_EQ(run.state["frames"], 3);
  EXPECT_EQ(run.state["exitCode"], 7);
}

TEST(FrameLoop, ExitCodes) {
  const struct {
    const char* name;
    const char* script;
    int exitCode;
  } cases[] = {
      {"quit 7", "1 quit 7\n", 7},
      {"escape", "2 key ESCAPE down\n", 0},
      {"close button", "1 close\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunReplay(BareWorldFolder("exit"), c.script);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errorOutput;
  }
}

TEST(FrameLoop, FrameLimitClosesTheWindow) {
  const auto run = RunReplay(BareWorldFolder("frame_limit"), "", {"--frames", "5"});
  EXPECT_EQ(run.exitCode, 0);
  // Close is taken in frame 6, the quit it posts in frame 7.
  EXPECT_EQ(run.state["frames"], 7);
}

TEST(Window, PlacementOnTheScreen) {
  const struct {
    const char* screen;
    int x, y, width, height;
  } cases[] = {
      {"1024x768", 192, 144, 640, 480},
      {"1920x1080", 640, 300, 640, 480},
      {"641x481", 0, 0, 640, 480},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    const auto run = RunReplay(BareWorldFolder("placement"), "1 quit 0\n", {"--screen", c.screen});
    ASSERT_TRUE(run.state.is_object()) << run.errorOutput;
    EXPECT_EQ(run.state["window"]["x"], c.x);
    EXPECT_EQ(run.state["window"]["y"], c.y);
    EXPECT_EQ(run.state["window"]["width"], c.width);
    EXPECT_EQ(run.state["window"]["height"], c.height);
    EXPECT_TRUE(run.state["displayMode"].is_null());
  }
}

TEST(Hud, TextsInBlueAtTheirPlaces) {
  const auto folder = BareWorldFolder("hud");
  const auto run = RunReplay(folder, "3 shot hud.png\n4 quit 0\n");
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  Image image;
  ASSERT_TRUE(ReadPng(folder / "hud.png", image));
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);

  // Frame rate at (50, 50), the length "0" at (50, 70) and again at (50, 90), "English" at
  // (50, 460), an empty text at (120, 460). Glyphs are 8 x 16.
  EXPECT_GT(image.Count(kBlue, 50, 50, 50 + 4 * 8, 66), 20);
  const int zeroAt70 = image.Count(kBlue, 50, 70, 58, 86);
  EXPECT_GT(zeroAt70, 5);
  EXPECT_EQ(image.Count(kBlue, 50, 90, 58, 106), zeroAt70);
  EXPECT_EQ(image.Count(kBlue, 58, 70, 120, 86), 0) << "one digit only";
  EXPECT_GT(image.Count(kBlue, 50, 460, 50 + 7 * 8, 476), 30);
  EXPECT_EQ(image.Count(kBlue, 50 + 7 * 8, 460, 640, 480), 0) << "nothing after the language";
  // Everything else is the black fill.
  EXPECT_EQ(image.Count(0x000000, 0, 110, 640, 450), 640 * 340);
}

TEST(Hud, FirstFrameRateIsTheUptimeRate) {
  // After 100 s of uptime the first window closes at once with 1 / 100000 * 1000 = 0.01.
  const auto run = RunReplay(BareWorldFolder("first_rate"), "2 quit 0\n", {"--tick", "100000"});
  ASSERT_TRUE(run.state.is_object());
  EXPECT_NEAR(run.state["fps"].get<double>(), 0.01, 1e-9);
}

TEST(StartUp, MissingSpriteListEndsWithMinusOneAfterTheWindowWasShown) {
  const auto folder = BareWorldFolder("no_sprite_list");
  std::filesystem::remove(folder / "SpriteList.txt");
  const auto run = RunReplay(folder, "1 quit 0\n");
  EXPECT_EQ(run.exitCode, 255);
  ASSERT_TRUE(run.state.is_object());
  EXPECT_EQ(run.state["exitCode"], -1);
  EXPECT_EQ(run.state["window"]["width"], 640) << "the window exists before start-up fails";
  EXPECT_EQ(run.state["frames"], 0);
}

// A data file the start-up cannot read still ends the client with -1, but no longer silently:
// one line in ErrLog.txt and on stderr says which file and in which folder it was looked for.
TEST(StartUp, UnreadableDataFileIsNamedInTheLogAndOnStderr) {
  const struct {
    const char* file;
    bool asFolder;  // a folder where the file should be, instead of nothing
  } cases[] = {
      {"SpriteList.txt", false},
      {"SpriteList.txt", true},
      {"map_01.map", false},
      {"map_01.map", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.asFolder ? " as a folder" : " missing"));
    const auto folder = BareWorldFolder("unreadable");
    std::filesystem::remove(folder / c.file);
    if (c.asFolder) std::filesystem::create_directory(folder / c.file);
    const auto run = RunReplay(folder, "1 quit 0\n");
    EXPECT_EQ(run.exitCode, 255);
    const std::string line = std::string("Cannot read \"") + c.file + "\" in the working folder \"" +
                             std::filesystem::canonical(folder).string() + "\".";
    std::ifstream log(folder / "ErrLog.txt");
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(logged, line + "\n");
    EXPECT_NE(run.errorOutput.find(line + "\n"), std::string::npos) << run.errorOutput;
  }
}

}  // namespace
