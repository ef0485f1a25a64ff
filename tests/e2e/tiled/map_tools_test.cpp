// mapshot and mapdump on mapc's output: the picture is the client's own, it stands the way
// Tiled draws the map, and no damaged file makes either tool crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "content/png_image.h"
#include "tests/support/replay_run.h"
#include "tests/support/tiled_fixture.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FreshFolder;
using testsupport::Image;
using testsupport::ReadPng;
using testsupport::RunTool;

// The HUD's text colour as the shots hold it (0x00RRGGBB).
constexpr uint32_t kHudBlue = 0x0000FF;

fs::path ConvertedFixture(const std::string& name) {
  const fs::path source = FreshFolder(name + "_tiled");
  tiledfixture::Write(source);
  const fs::path data = source.parent_path() / (name + "_data");
  fs::remove_all(data);
  const auto run = RunTool(testsupport::MapcPath(), {(source / "map.tmx").string(), "-o", data.string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return data;
}

Image Shot(const fs::path& data, const std::vector<std::string>& options, const std::string& name) {
  std::vector<std::string> args = {data.string(), "-o", name};
  args.insert(args.end(), options.begin(), options.end());
  const auto run = RunTool(testsupport::MapshotPath(), args);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  Image image;
  EXPECT_TRUE(ReadPng(name, image)) << name;
  return image;
}

TEST(Mapshot, TheClientsFirstFrameIsThePictureOfItsView) {
  const fs::path data = ConvertedFixture("view");
  const auto replay = testsupport::RunReplay(data, "1 shot client.png\n2 quit 0\n");
  ASSERT_EQ(replay.exitCode, 0) << replay.errorOutput;
  Image client;
  ASSERT_TRUE(ReadPng(data / "client.png", client));
  const Image mine = Shot(data, {"--view"}, "view.png");
  ASSERT_EQ(mine.width, client.width);
  ASSERT_EQ(mine.height, client.height);
  // Pixel for pixel, except under the client's HUD text.
  int32_t differing = 0;
  int32_t hud = 0;
  int32_t drawn = 0;
  for (int32_t y = 0; y < client.height; ++y) {
    for (int32_t x = 0; x < client.width; ++x) {
      if (client.At(x, y) == kHudBlue) {
        ++hud;
        continue;
      }
      differing += mine.At(x, y) != client.At(x, y);
      drawn += mine.At(x, y) != 0;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_LT(hud, 2000);
  EXPECT_GT(drawn, 5000);
  // The start tile's diamond is centred on (320, 240): grass left of the figures' feet.
  EXPECT_EQ(mine.At(306, 240), tiledfixture::kGroundColors[0]);

  // A window around the same tile is the middle of that picture.
  const Image window = Shot(data, {"--around", "2,2", "--size", "200x100", "--figures"}, "window.png");
  ASSERT_EQ(window.width, 200);
  ASSERT_EQ(window.height, 100);
  int32_t windowDiffers = 0;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x) windowDiffers += window.At(x, y) != mine.At(220 + x, 190 + y);
  EXPECT_EQ(windowDiffers, 0);
}

TEST(Mapshot, TheWholeMapStandsTheWayTiledDrawsIt) {
  const fs::path data = ConvertedFixture("whole");
  const Image picture = Shot(data, {}, "whole.png");
  // The 6 x 5 map of 40 x 20 diamonds spans (6 + 5) x 20 by (6 + 5) x 10 pixels.
  ASSERT_EQ(picture.width, 220);
  ASSERT_EQ(picture.height, 110);
  int32_t topX = -1, topY = picture.height, leftX = picture.width, leftY = -1, rightX = -1, rightY = -1;
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) == 0) continue;
      if (y < topY) topX = x, topY = y;
      if (x < leftX) leftX = x, leftY = y;
      if (x > rightX) rightX = x, rightY = y;
    }
  }
  // Tiled's top corner tile (0, 0) is at the top, (5, 0) at the right, (0, 4) at the left.
  EXPECT_EQ(picture.At(topX, topY + 4), tiledfixture::kGroundColors[1]);
  EXPECT_EQ(picture.At(rightX - 8, rightY), tiledfixture::kGroundColors[2]);
  EXPECT_EQ(picture.At(leftX + 8, leftY), tiledfixture::kGroundColors[4]);
  // Only the fixture's colours show (the tileset image's magenta margin and spacing never),
  // and the ground has no seams: each row is covered from its first drawn pixel to its last.
  const std::vector<uint32_t> known = {0,
                                       tiledfixture::kGroundColors[0],
                                       tiledfixture::kGroundColors[1],
                                       tiledfixture::kGroundColors[2],
                                       tiledfixture::kGroundColors[3],
                                       tiledfixture::kGroundColors[4],
                                       tiledfixture::kPillarColor,
                                       tiledfixture::kCrateColor};
  int32_t strange = 0;
  int32_t holes = 0;
  for (int32_t y = 0; y < picture.height; ++y) {
    int32_t first = picture.width;
    int32_t last = -1;
    for (int32_t x = 0; x < picture.width; ++x) {
      strange += std::find(known.begin(), known.end(), picture.At(x, y)) == known.end();
      if (picture.At(x, y) != 0) first = std::min(first, x), last = x;
    }
    for (int32_t x = first; x <= last; ++x) holes += picture.At(x, y) == 0;
  }
  EXPECT_EQ(strange, 0);
  EXPECT_EQ(holes, 0);

  // The pillar stands where Tiled puts it: its bottom centre on the bottom corner of its tile,
  // (60, 60) here, lowered by the tileset's offset of 4 (2.5 once scaled); 20 x 48 scaled to
  // 12.5 x 30, the half-covered pixels in.
  int32_t left = picture.width, right = -1, top = picture.height, bottom = -1;
  for (int32_t y = 0; y < picture.height; ++y)
    for (int32_t x = 0; x < picture.width; ++x)
      if (picture.At(x, y) == tiledfixture::kPillarColor)
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_EQ(left, 54);
  EXPECT_EQ(right, 65);
  EXPECT_EQ(top, 32);
  EXPECT_EQ(bottom, 62);
  EXPECT_EQ(picture.Count(tiledfixture::kPillarColor, 0, 0, picture.width, picture.height), 12 * 31);
}

TEST(Mapshot, RefusesMisuseAndDamagedFoldersWithAMessage) {
  const fs::path data = ConvertedFixture("bad");
  const auto help = RunTool(testsupport::MapshotPath(), {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("usage: isowalk-mapshot ", 0), 0u);
  struct Misuse {
    std::vector<std::string> args;
    const char* message;
  };
  const Misuse misuses[] = {
      {{data.string()}, "missing -o"},
      {{"-o", "x.png"}, "missing argument"},
      {{data.string(), "-o", "x.png", "--size", "0x10"}, "--size wants WxH"},
      {{data.string(), "-o", "x.png", "--around", "3;4"}, "--around wants X,Y"},
      {{data.string(), "-o", "x.png", "--zoom"}, "unknown option --zoom"},
  };
  for (const Misuse& misuse : misuses) {
    const auto run = RunTool(testsupport::MapshotPath(), misuse.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find(misuse.message), std::string::npos) << run.errors;
  }
  EXPECT_FALSE(fs::exists("x.png"));

  // A sprite file with a wrong magic is refused before the client code could log and exit.
  std::ofstream(data / "props.spr", std::ios::binary) << "SPRITX and more";
  const auto wrongMagic = RunTool(testsupport::MapshotPath(), {data.string(), "-o", "y.png"});
  EXPECT_EQ(wrongMagic.exitCode, 1);
  EXPECT_NE(wrongMagic.errors.find("props.spr: not a sprite file"), std::string::npos) << wrongMagic.errors;
  EXPECT_FALSE(fs::exists(data / "ErrLog.txt"));
  EXPECT_FALSE(fs::exists("y.png"));

  // A damaged map file.
  std::ofstream(data / "map_01.map", std::ios::binary) << "MAP\1\0\0\0";
  const auto cut = RunTool(testsupport::MapshotPath(), {data.string(), "-o", "z.png"});
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_NE(cut.errors.find("the header ends early"), std::string::npos) << cut.errors;
  EXPECT_FALSE(fs::exists("z.png"));
}

TEST(Mapdump, DescribesDamagedFilesUpToTheDamage) {
  const fs::path data = ConvertedFixture("dump_damaged");
  std::ifstream in(data / "map_01.map", std::ios::binary);
  const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The fixture's 6 x 5 grid, then its records, then the extension block naming the start.
  const size_t gridEnd = 11 + 30 * 7;
  const size_t recordsEnd = whole.size() - (4 + 8 + 4);
  std::string noZero = whole;
  noZero.replace(gridEnd + 4 + 10, 33, std::string(33, 'x'));  // the first static's name
  std::string hugeCount = whole;
  hugeCount.replace(gridEnd, 4, std::string("\xff\xff\xff\x7f", 4));
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", "", "no \"MAP\" magic"},
      {"magic", "MAQ" + whole.substr(3), "no \"MAP\" magic"},
      {"header", whole.substr(0, 9), "the header ends early"},
      {"grid", whole.substr(0, 200), "the file is too short for its tile grid"},
      {"statics", whole.substr(0, gridEnd + 2), "the static count is missing"},
      {"count", hugeCount, "the static count 2147483647 is more than the file holds"},
      {"name", noZero, "static object 0 has an action name without an end"},
      {"dynamics", whole.substr(0, recordsEnd - 20), "the dynamic count 2 is more than the file holds"},
  };
  for (const Case& c : cases) {
    std::ofstream(c.name, std::ios::binary) << c.bytes;
    const auto run = RunTool(testsupport::MapdumpPath(), {c.name});
    EXPECT_EQ(run.exitCode, 1) << c.name;
    const auto dump = nlohmann::json::parse(run.output, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << c.name << ": " << run.output;
    EXPECT_EQ(dump["error"], c.message) << c.name;
  }
  const auto missing = RunTool(testsupport::MapdumpPath(), {"nothing.map"});
  EXPECT_EQ(missing.exitCode, 1);
  const auto misuse = RunTool(testsupport::MapdumpPath(), {"a.map", "b.map"});
  EXPECT_EQ(misuse.exitCode, 2);
}

// Huge data files (sparse, so they cost no disk) are read only as far as their formats reach:
// a map followed by gigabytes is described and drawn with one warning line, a sprite list past
// what any world holds is refused in one line, a sprite file of zeros is refused by its magic.
TEST(MapTools, HugeFilesAreReadOnlyAsFarAsTheyReach) {
  const fs::path data = ConvertedFixture("huge");
  // Where the map's objects end: before the extension block mapc writes after them, which the
  // huge tail below turns into trailing bytes like the rest.
  const auto whole = RunTool(testsupport::MapdumpPath(), {(data / "map_01.map").string()});
  const auto wholeJson = nlohmann::json::parse(whole.output, nullptr, false);
  ASSERT_FALSE(wholeJson.is_discarded()) << whole.errors;
  const uint64_t mapSize = fs::file_size(data / "map_01.map") - wholeJson["trailingBytes"].get<uint64_t>();
  auto copyWith = [&](const std::string& name, const std::string& file, uint64_t size) {
    const fs::path copy = data.parent_path() / name;
    fs::remove_all(copy);
    fs::copy(data, copy, fs::copy_options::recursive);
    if (!file.empty()) {
      if (size == 0) std::ofstream(copy / file, std::ios::trunc);
      fs::resize_file(copy / file, size == 0 ? uint64_t{4} << 30 : size);
    }
    return copy;
  };
  const fs::path tail = copyWith("huge_tail", "map_01.map", uint64_t{3} << 30);
  const auto dump = RunTool(testsupport::MapdumpPath(), {(tail / "map_01.map").string()});
  EXPECT_EQ(dump.exitCode, 0) << dump.errors;
  EXPECT_NE(dump.errors.find("warning: " + std::to_string((uint64_t{3} << 30) - mapSize) +
                             " bytes after the map's objects"),
            std::string::npos)
      << dump.errors;
  EXPECT_EQ(std::count(dump.errors.begin(), dump.errors.end(), '\n'), 1) << dump.errors;
  const auto json = nlohmann::json::parse(dump.output, nullptr, false);
  ASSERT_FALSE(json.is_discarded());
  EXPECT_EQ(json["bytes"], uint64_t{3} << 30);
  EXPECT_EQ(json["trailingBytes"], (uint64_t{3} << 30) - mapSize);

  const auto shot = RunTool(testsupport::MapshotPath(), {tail.string(), "-o", "tail.png"});
  EXPECT_EQ(shot.exitCode, 0) << shot.errors;
  EXPECT_NE(shot.errors.find("bytes after the map's objects are not part of the map"), std::string::npos) << shot.errors;
  EXPECT_FALSE(fs::exists(tail / "ErrLog.txt"));

  const struct {
    const char* file;
    const char* message;
  } refused[] = {
      {"SpriteList.txt", "SpriteList.txt: cannot open the file (File too large)"},
      {"props.spr", "props.spr: not a sprite file"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.file);
    const fs::path copy = copyWith(std::string("huge_") + c.file, c.file, 0);
    const auto run = RunTool(testsupport::MapshotPath(), {copy.string(), "-o", "refused.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_FALSE(fs::exists("refused.png"));
    fs::remove_all(copy);
  }
  fs::remove_all(tail);
}

}  // namespace

namespace {

// Horizontally and vertically flipped tile objects are drawn mirrored, as in Tiled.
TEST(Mapshot, FlippedTilesAreMirrored) {
  const fs::path source = FreshFolder("flips");
  tiledfixture::Write(source);
  // The crate becomes four quadrants of different colours.
  constexpr uint32_t kQuadrants[4] = {0x102030, 0x405060, 0x708090, 0xA0B0C0};  // TL, TR, BL, BR
  content::RgbaImage crate;
  crate.width = crate.height = 32;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const uint32_t rgb = kQuadrants[(y >= 16) * 2 + (x >= 16)];
      crate.rgba.insert(crate.rgba.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                           static_cast<uint8_t>(rgb), 255});
    }
  std::string error;
  ASSERT_TRUE(content::WritePngFile((source / "art" / "crate.png").string(), crate, error)) << error;

  struct Case {
    const char* name;
    const char* gid;
    bool mirroredAcross;
    bool mirroredDown;
  };
  const Case cases[] = {{"plain", "7", false, false},
                        {"h", "2147483655", true, false},
                        {"v", "1073741831", false, true},
                        {"hv", "3221225479", true, true}};
  for (const Case& c : cases) {
    std::string tmx = tiledfixture::TmxText();
    tmx.replace(tmx.find("gid=\"7\""), 7, std::string("gid=\"") + c.gid + "\"");
    std::ofstream(source / (std::string(c.name) + ".tmx")) << tmx;
    const fs::path data = source / (std::string(c.name) + "_data");
    const auto run = RunTool(testsupport::MapcPath(), {(source / (std::string(c.name) + ".tmx")).string(), "-o", data.string()});
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.errors;
    const Image picture = Shot(data, {}, std::string(c.name) + ".png");
    // Mean position of each quadrant's colour.
    double meanX[4] = {}, meanY[4] = {};
    int32_t counts[4] = {};
    for (int32_t y = 0; y < picture.height; ++y)
      for (int32_t x = 0; x < picture.width; ++x)
        for (int q = 0; q < 4; ++q)
          if (picture.At(x, y) == kQuadrants[q]) meanX[q] += x, meanY[q] += y, ++counts[q];
    for (int q = 0; q < 4; ++q) {
      ASSERT_GT(counts[q], 50) << c.name << " " << q;
      meanX[q] /= counts[q];
      meanY[q] /= counts[q];
    }
    EXPECT_EQ(meanX[0] > meanX[1], c.mirroredAcross) << c.name;  // top-left right of top-right?
    EXPECT_EQ(meanY[0] > meanY[2], c.mirroredDown) << c.name;    // top-left below bottom-left?
  }
}

}  // namespace
