// The client in the sample world, run through client-replay: keys and clicks walk the
// characters, the camera follows the player, and the state dump shows it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/replay_run.h"

namespace {

using testsupport::Image;
using testsupport::ReadPng;
using testsupport::RunReplay;
using testsupport::SampleWorldFolder;

// Each frame moves the virtual clock 10 ms, so a step of about 370 ms takes about 40 frames.
constexpr int kFramesPerStep = 42;
const std::vector<std::string> kTenMsFrames = {"--sleep-ms", "10"};

struct Position {
  int x, y;
  bool operator==(const Position&) const = default;
};

Position Of(const nlohmann::json& object) { return {object["x"].get<int>(), object["y"].get<int>()}; }

std::string StateEvery(int from, int to, int every) {
  std::string script;
  for (int frame = from; frame <= to; frame += every)
    script += std::to_string(frame) + " state s" + std::to_string(frame) + ".json\n";
  return script;
}

TEST(WorldEndToEnd, HoldingRightWalksThePlayerAndTheCameraFollows) {
  const auto folder = SampleWorldFolder("right");
  const int last = 3 * kFramesPerStep + 20;
  const auto run = RunReplay(folder, "1 key RIGHT down\n" + StateEvery(2, last, 2) +
                                         std::to_string(last + 1) + " quit 0\n", kTenMsFrames);
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  Position camera = {36, 9};
  int steps = 0;
  for (int frame = 2; frame <= last; frame += 2) {
    const auto state = testsupport::ReadJson(folder / ("s" + std::to_string(frame) + ".json"));
    ASSERT_TRUE(state.is_object());
    const Position now = Of(state["camera"]);
    if (now != camera) {
      // One step at a time, by (1, 1).
      EXPECT_EQ(now, (Position{camera.x + 1, camera.y + 1})) << "frame " << frame;
      camera = now;
      ++steps;
    }
    // The player stays on the camera tile, and the world scrolls under it to the left.
    EXPECT_EQ(Of(state["player"]), camera) << "frame " << frame;
    EXPECT_EQ(state["player"]["direction"], 1);
    EXPECT_LE(state["scroll"]["x"].get<int>(), 0);
    EXPECT_GT(state["scroll"]["x"].get<int>(), -40);
    EXPECT_EQ(state["scroll"]["y"], 0);
  }
  EXPECT_EQ(steps, 3);
}

TEST(WorldEndToEnd, AClickWalksThePlayerThereStepByStep) {
  const auto folder = SampleWorldFolder("click");
  // Tile (39, 9) lies three tiles down-right of the start on the screen.
  const int last = 5 * kFramesPerStep;
  const auto run = RunReplay(folder, "1 click 380 270\n" + StateEvery(2, last, 2) +
                                         std::to_string(last + 1) + " quit 0\n", kTenMsFrames);
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  std::vector<Position> visited = {{36, 9}};
  for (int frame = 2; frame <= last; frame += 2) {
    const auto state = testsupport::ReadJson(folder / ("s" + std::to_string(frame) + ".json"));
    ASSERT_TRUE(state.is_object());
    if (Of(state["player"]) != visited.back()) visited.push_back(Of(state["player"]));
    if (frame == 4) {  // move, press and release take one frame each
      EXPECT_EQ(Of(state["picked"]), (Position{39, 9}));
      EXPECT_EQ(state["player"]["pathSteps"].get<int>() + (state["player"]["moving"] ? 1 : 0), 3);
    }
  }
  EXPECT_EQ(visited, (std::vector<Position>{{36, 9}, {37, 9}, {38, 9}, {39, 9}}));
  const auto final = testsupport::ReadJson(folder / ("s" + std::to_string(last) + ".json"));
  EXPECT_EQ(Of(final["camera"]), (Position{39, 9}));
  EXPECT_EQ(final["player"]["pathSteps"], 0);
  EXPECT_EQ(final["player"]["moving"], false);
}

TEST(WorldEndToEnd, WWalksTheSecondCharacterAndLeavesTheCamera) {
  const auto folder = SampleWorldFolder("w");
  const auto run = RunReplay(folder, "1 key W down\n20 key W up\n120 quit 0\n", kTenMsFrames);
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  ASSERT_EQ(run.state["characters"].size(), 1u);
  const auto& other = run.state["characters"][0];
  EXPECT_EQ(other["id"], 0);
  EXPECT_EQ(Of(other), (Position{36, 10}));
  EXPECT_EQ(other["direction"], 2);
  EXPECT_EQ(Of(run.state["camera"]), (Position{36, 9}));
  EXPECT_EQ(Of(run.state["player"]), (Position{36, 9}));
}

// The figure's tunic colour, exactly as the sample world draws it.
constexpr uint32_t kTunic = 0x3A5CA8;

TEST(WorldEndToEnd, MidWalkShotShowsThePlayerAtTheCentre) {
  const auto folder = SampleWorldFolder("shot");
  // The second character first steps twice to the upper left, out of the way.
  const int right = 2 * kFramesPerStep + 10;
  const std::string script = "1 key A down\n" + std::to_string(right - 30) + " key A up\n" +
                             std::to_string(right) + " key RIGHT down\n" +
                             std::to_string(right + 12) + " shot first.png\n" +
                             std::to_string(right + 28) + " shot second.png\n" +
                             std::to_string(right + 29) + " state mid.json\n" +
                             std::to_string(right + 30) + " quit 0\n";
  const auto run = RunReplay(folder, script, kTenMsFrames);
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const auto mid = testsupport::ReadJson(folder / "mid.json");
  ASSERT_EQ(mid["player"]["moving"], true);
  ASSERT_NE(mid["scroll"]["x"], 0);
  for (const char* name : {"first.png", "second.png"}) {
    SCOPED_TRACE(name);
    Image image;
    ASSERT_TRUE(ReadPng(folder / name, image));
    // The figure stands on the centre: its body lies just above (320, 240).
    EXPECT_GT(image.Count(kTunic, 312, 205, 329, 235), 40);
    // The second character stands two tiles up-left, scrolled further left by the walk.
    EXPECT_GT(image.Count(kTunic, 200, 180, 300, 235), 40);
  }
}

TEST(WorldEndToEnd, StartUpFailsOnAMissingOrWrongMap) {
  for (const char* contents : {"", "MAQ"}) {
    SCOPED_TRACE(contents);
    const auto folder = testsupport::FreshFolder("bad_map");
    std::ofstream(folder / "SpriteList.txt") << "0\n";
    if (*contents != 0) std::ofstream(folder / "map_01.map") << contents;
    const auto run = RunReplay(folder, "1 quit 0\n");
    EXPECT_EQ(run.exitCode, 255);  // -1
    ASSERT_TRUE(run.state.is_object()) << run.errorOutput;
    EXPECT_TRUE(run.state["player"].is_null());
  }
}

}  // namespace
