// The client in a window with a caption and a border: the picture fills the client area and
// the mouse, in client coordinates, picks what is drawn under it.
#include <gtest/gtest.h>

#include "tests/support/replay_run.h"

namespace {

using testsupport::Image;
using testsupport::ReadPng;
using testsupport::RunReplay;
using testsupport::SampleWorldFolder;

constexpr uint32_t kBlue = 0x000000FF;

// The same session with and without a frame must show the same pictures and pick the same
// tiles: a picture shifted under the caption, or a mouse off by the frame, makes them differ.
TEST(WindowFrame, PictureAndMouseAgreeUnderACaption) {
  const std::string script =
      "3 shot start.png\n"
      "4 move 430 190\n"
      "5 state picked.json\n"
      "6 click 430 190\n"
      "200 shot arrived.png\n"
      "201 quit 0\n";
  const std::vector<std::string> common = {"--sleep-ms", "16"};
  const auto plainFolder = SampleWorldFolder("plain");
  const auto framedFolder = SampleWorldFolder("framed");
  const auto plain = RunReplay(plainFolder, script, common);
  auto framedOptions = common;
  framedOptions.insert(framedOptions.end(), {"--window-frame", "19,3"});
  const auto framed = RunReplay(framedFolder, script, framedOptions);
  ASSERT_EQ(plain.exitCode, 0) << plain.errorOutput;
  ASSERT_EQ(framed.exitCode, 0) << framed.errorOutput;

  // The outer window is the 640 x 480 client area with the frame around it, centred on the
  // 1024 x 768 screen.
  EXPECT_EQ(framed.state["window"], (nlohmann::json{{"x", 189}, {"y", 132}, {"width", 646}, {"height", 505}}));
  EXPECT_EQ(plain.state["window"], (nlohmann::json{{"x", 192}, {"y", 144}, {"width", 640}, {"height", 480}}));

  const auto plainPicked = testsupport::ReadJson(plainFolder / "picked.json");
  const auto framedPicked = testsupport::ReadJson(framedFolder / "picked.json");
  ASSERT_TRUE(plainPicked.is_object());
  EXPECT_EQ(framedPicked["picked"], plainPicked["picked"]);
  EXPECT_NE(plainPicked["picked"]["x"], 0) << "the move picked a tile";
  EXPECT_EQ(framed.state["player"], plain.state["player"]);
  EXPECT_EQ(framed.state["player"]["x"], plainPicked["picked"]["x"]) << "the player walked to the picked tile";
  EXPECT_EQ(framed.state["player"]["y"], plainPicked["picked"]["y"]);

  for (const char* shot : {"start.png", "arrived.png"}) {
    SCOPED_TRACE(shot);
    Image a;
    Image b;
    ASSERT_TRUE(ReadPng(plainFolder / shot, a));
    ASSERT_TRUE(ReadPng(framedFolder / shot, b));
    ASSERT_EQ(b.width, 640);
    ASSERT_EQ(b.height, 480);
    EXPECT_TRUE(a.pixels == b.pixels);
    // The input line near the bottom is inside the client area: "English" at (50, 460).
    EXPECT_GT(b.Count(kBlue, 50, 460, 50 + 7 * 8, 476), 30);
  }
}

}  // namespace
