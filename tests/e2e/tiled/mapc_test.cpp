// mapc on inputs that files in tests/data/tiled cannot hold: inputs made large to exhaust a
// budget, every stagger of the drawn fixture, the command line, and how the data folder is
// replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/png_image.h"
#include "map/map.h"
#include "tests/support/replay_run.h"
#include "tests/support/tiled_fixture.h"
#include "tool_run.h"

namespace {

using testsupport::FreshFolder;
using testsupport::MapcPath;
using testsupport::RunTool;

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Every file under `folder` with its bytes, to tell that a failed run left it as it was.
std::map<std::string, std::vector<uint8_t>> Snapshot(const fs::path& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? Bytes(entry.path()) : std::vector<uint8_t>{};
  return files;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A large tileset file that a small map names again and again: the names are held to a budget
// and the run refused in one line, not a copy of the file kept for every name.
TEST(Mapc, ATilesetFileNamedManyTimesIsHeldToABudget) {
  const fs::path source = FreshFolder("many_names");
  tiledfixture::Write(source);
  const auto tsx = Bytes(source / "props.tsx");
  std::string padded(tsx.begin(), tsx.end());
  padded.insert(padded.find('\n') + 1, "<!--" + std::string(1 << 20, ' ') + "-->\n");
  WriteText(source / "props.tsx", padded);
  std::string names;
  for (int i = 0; i < 70; ++i) names += " <tileset firstgid=\"" + std::to_string(100 + 2 * i) + "\" source=\"props.tsx\"/>\n";
  const std::string tmx = Replace(tiledfixture::TmxText(), " <tileset firstgid=\"6\" source=\"props.tsx\"/>\n",
                                  " <tileset firstgid=\"6\" source=\"props.tsx\"/>\n" + names);
  WriteText(source / "names.tmx", tmx);
  const auto run = RunTool(MapcPath(), {(source / "names.tmx").string(), "-o", (source / "out").string()});
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  EXPECT_NE(run.errors.find("external tilesets come to more than 64 MiB"), std::string::npos) << run.errors;
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  EXPECT_FALSE(fs::exists(source / "out"));
}

// The fixture's rectangle "zone" in each form, for cases that change it.
const std::string kZoneTmx = R"(<object id="3" name="zone" x="0" y="0" width="32" height="32"/>)";
const std::string kZoneTmj = R"({"id":3, "name":"zone",)";

// A "polyline" field of `count` points, for the .tmj fixture's zone.
std::string ManyJsonPoints(int count) {
  std::string points = " \"polyline\":[";
  for (int i = 0; i < count; ++i) points += std::string(i == 0 ? "" : ",") + "{\"x\":1, \"y\":2}";
  return points + "],";
}

// A template with a large polygon that a small map names again and again: every object holds
// the template's points, so they are held to a budget and the run refused in one line.
TEST(Mapc, ATemplateNamedManyTimesIsHeldToABudget) {
  const fs::path source = FreshFolder("many_templates");
  tiledfixture::Write(source);
  std::string points;
  for (int i = 0; i < 4096; ++i) points += std::to_string(i % 64) + "," + std::to_string(i / 64) + " ";
  WriteText(source / "wall.tx", R"(<?xml version="1.0" encoding="UTF-8"?>
<template><object class="solid"><polygon points=")" + points + R"("/></object></template>
)");
  std::string objects;
  for (int i = 0; i < 1100; ++i)
    objects += "<object id=\"" + std::to_string(100 + i) + "\" template=\"wall.tx\" x=\"0\" y=\"0\"/>\n";
  WriteText(source / "walls.tmx", Replace(tiledfixture::TmxText(), kZoneTmx, objects));
  const auto run = RunTool(MapcPath(), {(source / "walls.tmx").string(), "-o", (source / "out").string()});
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  EXPECT_NE(run.errors.find("the objects hold more than 64 MiB of points and properties together"), std::string::npos)
      << run.errors;
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  EXPECT_FALSE(fs::exists(source / "out"));
}

// A small map whose frame would need hundreds of megabytes: one large tile scaled up is refused
// in one line for what making its frame holds (the resampling, the frame) though its file would
// fit, before the memory is taken. (Many small tiles scaled up: the case refused_picture_budget.)
TEST(Mapc, FramesAreHeldToTheRunsPictureBudget) {
  const fs::path source = FreshFolder("picture_budget");
  content::RgbaImage large;
  large.width = large.height = 2048;
  large.rgba.assign(size_t{2048} * 2048 * 4, 255);
  std::string error;
  ASSERT_TRUE(content::WritePngFile((source / "large.png").string(), large, error)) << error;
  auto map = [](const std::string& image, int side, int objects, int size) {
    std::string text =
        "<?xml version=\"1.0\"?>\n<map orientation=\"isometric\" width=\"2\" height=\"2\" tilewidth=\"64\" "
        "tileheight=\"32\" infinite=\"0\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"" + std::to_string(side) +
        "\" tileheight=\"" + std::to_string(side) + "\" tilecount=\"1\" columns=\"0\"><tile id=\"0\"><image source=\"" +
        image + "\"/></tile></tileset><objectgroup name=\"o\">";
    for (int i = 0; i < objects; ++i)
      text += "<object id=\"" + std::to_string(i + 1) + "\" gid=\"1\" x=\"" + std::to_string(16 + i) +
              "\" y=\"16\" width=\"" + std::to_string(size) + "\" height=\"" + std::to_string(size) + "\"/>";
    return text + "</objectgroup></map>\n";
  };
  const struct {
    const char* file;
    std::string text;
  } cases[] = {
      {"large.tmx", map("large.png", 2048, 1, 6500)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteText(source / c.file, c.text);
    const fs::path out = source / (std::string(c.file) + "_out");
    const auto run = RunTool(MapcPath(), {(source / c.file).string(), "-o", out.string()});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find("tileset \"t\", tile 0: the frame would take the memory this run gives to pictures "
                              "past 224 MiB"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_FALSE(fs::exists(out));
  }
}

// Inputs made to exhaust the readers: a message and exit code 1, never a crash. (Damaged files
// of every kind are cases in tests/data/tiled.)
TEST(Mapc, DamagedInputsGiveAMessageNotACrash) {
  const fs::path source = FreshFolder("damaged");
  tiledfixture::Write(source);
  const std::string tmx = tiledfixture::TmxText();
  const std::string tmj = tiledfixture::TmjText();
  struct Case {
    const char* file;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      // Groups are read by recursion: 20,000 of them nested would run out of stack.
      {"nested.tmx", Replace(tmx, "<layer id=\"1\"", Repeat("<group>", 20000) + Repeat("</group>", 20000) + "<layer id=\"1\""),
       "group layers nested more than 100 deep"},
      {"nested.tmj",
       Replace(tmj, "\"layers\":[", "\"layers\":[" + Repeat("{\"type\":\"group\",\"layers\":[", 20000) + Repeat("]}", 20000) + ","),
       "group layers nested more than 100 deep"},
      // Every row of cells a shape spans walks all its edges: the points are held to a number.
      {"many_points.tmx", Replace(tmx, kZoneTmx, "<object id=\"3\" x=\"0\" y=\"0\"><polygon points=\"" +
                                                     Repeat("1,2 ", 5000) + "\"/></object>"),
       "object 3: the polygon has more than 4096 points"},
      {"many_points.tmj", Replace(tmj, kZoneTmj, kZoneTmj + ManyJsonPoints(5000)),
       "object 3: the polyline has more than 4096 points"},
  };
  for (const Case& c : cases) {
    WriteText(source / c.file, c.text);
    const fs::path out = source / (std::string(c.file) + "_out");
    const auto run = RunTool(MapcPath(), {(source / c.file).string(), "-o", out.string()});
    EXPECT_EQ(run.exitCode, 1) << c.file << ": " << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.file << ": " << run.errors;
    EXPECT_FALSE(fs::exists(out)) << c.file;
  }
}

TEST(Mapc, CommandLine) {
  const fs::path source = FreshFolder("cli");
  tiledfixture::Write(source);
  const auto help = RunTool(MapcPath(), {"--help"}, source);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("usage: isowalk-mapc ", 0), 0u);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "missing argument"},
      {{"map.tmx"}, "missing -o DIR"},
      {{"map.tmx", "-o"}, "-o needs a value"},
      {{"map.tmx", "-o", "out", "--colour"}, "unknown option --colour"},
      {{"map.tmx", "map.tmj", "-o", "out"}, "unexpected argument map.tmj"},
      {{"map.tmx", "-o", "out", "--block", "=true"}, "--block wants PROPERTY or PROPERTY=VALUE"},
      {{"map.tmx", "-o", "out", "--block"}, "--block needs a value"},
      {{"map.tmx", "-o", "out", "--no-default-blocks=1"}, "--no-default-blocks"},
  };
  for (const Case& c : cases) {
    const auto run = RunTool(MapcPath(), c.args, source);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  }
  EXPECT_FALSE(fs::exists(source / "out"));

  // --walker: the given file becomes walker.spr byte for byte; a file that is no walker is refused.
  const auto sample = testsupport::SampleWorldFolder("sample");
  const auto withWalker = RunTool(MapcPath(), {"map.tmx", "-o", "w_out", "--walker", (sample / "walker.spr").string()}, source);
  ASSERT_EQ(withWalker.exitCode, 0) << withWalker.errors;
  EXPECT_EQ(Bytes(source / "w_out" / "walker.spr"), Bytes(sample / "walker.spr"));
  const auto notWalker = RunTool(MapcPath(), {"map.tmx", "-o", "n_out", "--walker", (sample / "house.spr").string()}, source);
  EXPECT_EQ(notWalker.exitCode, 1);
  EXPECT_NE(notWalker.errors.find("has no \"walk\" action"), std::string::npos) << notWalker.errors;
  const auto notSprite = RunTool(MapcPath(), {"map.tmx", "-o", "n_out", "--walker", "map.tmx"}, source);
  EXPECT_EQ(notSprite.exitCode, 1);
  EXPECT_NE(notSprite.errors.find("not a sprite file"), std::string::npos) << notSprite.errors;
  EXPECT_FALSE(fs::exists(source / "n_out"));
}

// The data folder is replaced as a whole: a write that fails half way (here the file size
// limit, as a full disk would) leaves the earlier world byte for byte, a symlink in it is
// replaced rather than written through, the user's own files stay, and what a killed run left
// beside it is cleared away.
TEST(Mapc, WritesNeverDestroyTheEarlierFolder) {
  const fs::path source = FreshFolder("writes");
  tiledfixture::Write(source);
  const fs::path data = source / "data";
  ASSERT_EQ(RunTool(MapcPath(), {"map.tmx", "-o", "data"}, source).exitCode, 0);
  fs::create_directories(data / "saves");
  WriteText(data / "saves" / "slot1", "mine");
  WriteText(data / "notes.txt", "mine too");
  const auto before = Snapshot(data);

  // The sprite files are several kilobytes; the limit lets the first blocks through.
  const auto full = RunTool("/bin/sh", {"-c", "ulimit -f 4; trap '' XFSZ; exec \"$0\" \"$@\"", MapcPath(), "map.tmx",
                                        "-o", "data"}, source);
  EXPECT_EQ(full.exitCode, 1) << full.errors;
  EXPECT_NE(full.errors.find("cannot write"), std::string::npos) << full.errors;
  EXPECT_EQ(std::count(full.errors.begin(), full.errors.end(), '\n'), 1) << full.errors;
  EXPECT_EQ(Snapshot(data), before);

  // An output named as one of the inputs is refused before anything is written.
  const auto same = RunTool(MapcPath(), {"map.tmx", "-o", "data", "--walker", "data/walker.spr"}, source);
  EXPECT_EQ(same.exitCode, 1);
  EXPECT_NE(same.errors.find("is one of the inputs"), std::string::npos) << same.errors;
  EXPECT_EQ(Snapshot(data), before);

  WriteText(source / "elsewhere.txt", "not a sprite list");
  fs::remove(data / "SpriteList.txt");
  fs::create_symlink(source / "elsewhere.txt", data / "SpriteList.txt");
  fs::create_directory(source / ".data.staging-2147483000");  // no such process: a leftover
  const auto again = RunTool(MapcPath(), {"map.tmx", "-o", "data"}, source);
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  const std::string kept = "not a sprite list";
  EXPECT_EQ(Bytes(source / "elsewhere.txt"), std::vector<uint8_t>(kept.begin(), kept.end()));
  EXPECT_FALSE(fs::is_symlink(data / "SpriteList.txt"));
  EXPECT_EQ(Snapshot(data), before);
  for (const auto& entry : fs::directory_iterator(source))
    EXPECT_EQ(entry.path().filename().string().find(".data."), std::string::npos) << entry.path();
}

}  // namespace

// A staggered map becomes a diamond grid larger than its own cells: the grid's corners that no
// staggered cell covers stay blocked, so nobody walks off the picture, whatever the stagger.
TEST(Mapc, StaggeredMapsOpenOnlyTheirOwnCells) {
  const fs::path source = FreshFolder("staggered");
  tiledfixture::Write(source);
  for (const char* stagger : {"staggeraxis=\"y\" staggerindex=\"odd\"", "staggeraxis=\"y\" staggerindex=\"even\"",
                              "staggeraxis=\"x\" staggerindex=\"odd\"", "staggeraxis=\"x\" staggerindex=\"even\""}) {
    SCOPED_TRACE(stagger);
    WriteText(source / "staggered.tmx", Replace(tiledfixture::TmxText(), "orientation=\"isometric\"",
                                                std::string("orientation=\"staggered\" ") + stagger));
    const fs::path data = source / "out";
    fs::remove_all(data);
    const auto run = RunTool(MapcPath(), {(source / "staggered.tmx").string(), "-o", data.string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    Map map;
    ASSERT_TRUE(map.Load((data / "map_01.map").c_str()));
    // Every staggered cell holds ground: one static object each, on distinct tiles.
    ASSERT_EQ(map.StaticCount(), tiledfixture::kWidth * tiledfixture::kHeight);
    std::set<std::pair<int, int>> ground;
    for (int i = 0; i < map.StaticCount(); ++i) ground.insert({map.StaticObjects()[i].x, map.StaticObjects()[i].y});
    EXPECT_EQ(ground.size(), static_cast<size_t>(map.StaticCount()));
    // Open tiles are ground tiles, and all ground but the water and the collision layer's tile
    // (and perhaps the pillar's) is open.
    int open = 0;
    for (int y = 0; y < map.Height(); ++y) {
      for (int x = 0; x < map.Width(); ++x) {
        if (map.TileAt(x, y).blocked != 0) continue;
        ++open;
        EXPECT_EQ(ground.count({x, y}), 1u) << x << ", " << y;
      }
    }
    EXPECT_GE(open, map.StaticCount() - 3);
    EXPECT_LE(open, map.StaticCount() - 2);
  }
}

