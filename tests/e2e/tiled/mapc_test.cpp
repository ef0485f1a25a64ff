// mapc on our own Tiled fixture: what the client loads from its output, that both of Tiled's
// forms give the same files, and every refusal and damaged input ending in a message.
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

// The fixture's Tiled tile (x, y) in our grid: the start (2, 2) lands on (36, 9), and the y
// axis is mirrored.
int OurX(int tx) { return tx + 34; }
int OurY(int ty) { return 11 - ty; }

struct Converted {
  fs::path source;
  fs::path data;
  testsupport::ToolResult run;
};

Converted Convert(const std::string& name, const std::string& mapFile) {
  Converted converted;
  converted.source = FreshFolder(name + "_tiled");
  tiledfixture::Write(converted.source);
  converted.data = converted.source.parent_path() / (name + "_data");
  fs::remove_all(converted.data);
  converted.run = RunTool(MapcPath(), {(converted.source / mapFile).string(), "-o", converted.data.string()});
  return converted;
}

class MapcFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(MapcFixture, TheClientLoadsTheExpectedGridAndObjects) {
  const Converted converted = Convert("form", GetParam());
  ASSERT_EQ(converted.run.exitCode, 0) << converted.run.errors;

  Map map;
  ASSERT_TRUE(map.Sprites().Load((converted.data / "SpriteList.txt").c_str()));
  ASSERT_TRUE(map.Load((converted.data / "map_01.map").c_str()));
  // The walker is sprite 2; the two tilesets follow it.
  ASSERT_EQ(map.Sprites().Count(), 3);
  EXPECT_EQ(map.Sprites().Entry(0).spriteId, 2);
  EXPECT_STREQ(map.Sprites().Entry(0).fileName.get(), "walker.spr");
  EXPECT_EQ(map.Sprites().FindIndex(3), 1);
  EXPECT_EQ(map.Sprites().FindIndex(4), 2);

  // The grid reaches from (0, 0) to the far corner of the Tiled map and is blocked outside it.
  ASSERT_EQ(map.Width(), 40);
  ASSERT_EQ(map.Height(), 12);
  std::map<std::pair<int, int>, bool> blockedInside = {
      {{OurX(2), OurY(1)}, true},  // water: the tile property
      {{OurX(4), OurY(3)}, true},  // the collision layer
      {{OurX(1), OurY(3)}, true},  // the pillar object's tile: the tile property
  };
  for (int y = 0; y < map.Height(); ++y) {
    for (int x = 0; x < map.Width(); ++x) {
      const bool inside = x >= OurX(0) && x <= OurX(5) && y >= OurY(4) && y <= OurY(0);
      const bool expected = !inside || blockedInside.count({x, y}) != 0;
      EXPECT_EQ(map.TileAt(x, y).blocked != 0, expected) << x << ", " << y;
    }
  }

  // One ground object per tile of the "ground" layer, in row order; the collision layer draws
  // nothing. Equal tiles share their action.
  ASSERT_EQ(map.StaticCount(), tiledfixture::kWidth * tiledfixture::kHeight);
  const std::vector<uint32_t> gids = tiledfixture::GroundGids();
  std::map<uint32_t, std::pair<std::string, int32_t>> actionOf;
  for (int i = 0; i < map.StaticCount(); ++i) {
    const StaticObject& object = map.StaticObjects()[i];
    EXPECT_EQ(object.x, OurX(i % tiledfixture::kWidth)) << i;
    EXPECT_EQ(object.y, OurY(i / tiledfixture::kWidth)) << i;
    EXPECT_EQ(object.spriteIndex, 1) << i;
    const auto [it, added] = actionOf.emplace(gids[i], std::make_pair(std::string(object.actionName), object.directionKey));
    EXPECT_EQ(it->second, std::make_pair(std::string(object.actionName), object.directionKey)) << i;
  }
  EXPECT_EQ(actionOf.size(), 5u);

  // The tile objects, back to front: the pillar on (1, 3) stands behind the crate on (3, 2),
  // though the file lists the crate first.
  ASSERT_EQ(map.Objects().size(), 2u);
  const DynamicObject& pillar = map.Objects().front();
  const DynamicObject& crate = map.Objects().back();
  EXPECT_EQ(pillar.x, OurX(1));
  EXPECT_EQ(pillar.y, OurY(3));
  EXPECT_EQ(crate.x, OurX(3));
  EXPECT_EQ(crate.y, OurY(2));
  for (const DynamicObject& object : map.Objects()) {
    EXPECT_EQ(object.spriteIndex, 2);
    EXPECT_EQ(object.x2, object.x);
    EXPECT_EQ(object.y2, object.y);
    EXPECT_EQ(object.animation, nullptr);
  }
  EXPECT_NE(pillar.directionKey, crate.directionKey);

  // What mapc says it did.
  EXPECT_NE(converted.run.output.find("scaled by 0.625 across and 0.625 down"), std::string::npos)
      << converted.run.output;
  EXPECT_NE(converted.run.output.find("Tiled tile (2, 2) from the object \"start\" becomes tile (36, 9)"),
            std::string::npos)
      << converted.run.output;
}

INSTANTIATE_TEST_SUITE_P(BothForms, MapcFixture, ::testing::Values("map.tmx", "map.tmj"));

TEST(Mapc, TheXmlAndJsonFormsGiveTheSameFiles) {
  const Converted fromXml = Convert("xml", "map.tmx");
  const Converted fromJson = Convert("json", "map.tmj");
  ASSERT_EQ(fromXml.run.exitCode, 0) << fromXml.run.errors;
  ASSERT_EQ(fromJson.run.exitCode, 0) << fromJson.run.errors;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fromXml.data)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SpriteList.txt", "ground.spr", "map_01.map", "props.spr", "walker.spr"}));
  for (const std::string& name : names) EXPECT_EQ(Bytes(fromXml.data / name), Bytes(fromJson.data / name)) << name;
}

TEST(Mapc, LayerDataInEveryEncodingConvertsAlike) {
  const Converted reference = Convert("reference", "map.tmx");
  ASSERT_EQ(reference.run.exitCode, 0) << reference.run.errors;
  const auto raw = tiledfixture::LittleEndian(tiledfixture::GroundGids());
  struct Case {
    const char* name;
    std::string data;
    const char* encoding;
    const char* compression;
  };
  const Case cases[] = {
      {"base64", tiledfixture::Base64(raw), "base64", ""},
      {"zlib", tiledfixture::Base64(tiledfixture::Zlib(raw)), "base64", "zlib"},
      {"gzip", tiledfixture::Base64(tiledfixture::Gzip(raw)), "base64", "gzip"},
      {"zstd", tiledfixture::Base64(tiledfixture::Zstd(raw)), "base64", "zstd"},
  };
  for (const Case& c : cases) {
    const fs::path map = reference.source / (std::string(c.name) + ".tmx");
    WriteText(map, tiledfixture::TmxText(c.data, c.encoding, c.compression));
    const fs::path out = reference.source / (std::string(c.name) + "_out");
    const auto run = RunTool(MapcPath(), {map.string(), "-o", out.string()});
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.errors;
    EXPECT_EQ(Bytes(out / "map_01.map"), Bytes(reference.data / "map_01.map")) << c.name;
    EXPECT_EQ(Bytes(out / "ground.spr"), Bytes(reference.data / "ground.spr")) << c.name;
  }
}

// Every map mapc cannot convert ends with one message naming the feature, exit code 1, and
// no output folder.
TEST(Mapc, RefusesWhatItCannotConvertWithAMessage) {
  const fs::path source = FreshFolder("refusals");
  tiledfixture::Write(source);
  const std::string tmx = tiledfixture::TmxText();
  const std::string tmj = tiledfixture::TmjText();
  struct Case {
    const char* file;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      // Infinite maps: layers without chunks, chunks that lie about their size, chunks too far
      // apart to crop into one grid, chunks that would decompress into too many cells.
      {"infinite.tmx", Replace(tmx, "infinite=\"0\"", "infinite=\"1\""), "the infinite map holds no tiles"},
      {"infinite.tmj", Replace(tmj, "\"infinite\":false", "\"infinite\":true"), "an infinite map's layer without \"chunks\""},
      {"chunk_short.tmx", Replace(Replace(tmx, "infinite=\"0\"", "infinite=\"1\""), ">" + tiledfixture::Csv(tiledfixture::GroundGids()),
                                  "><chunk x=\"-16\" y=\"0\" width=\"16\" height=\"16\">1,2,3</chunk>"),
       "layer \"ground\": chunk at (-16, 0): CSV layer data holds 3 tiles, the layer 256"},
      {"chunk_far.tmx", Replace(Replace(tmx, "infinite=\"0\"", "infinite=\"1\""), ">" + tiledfixture::Csv(tiledfixture::GroundGids()),
                                "><chunk x=\"0\" y=\"0\" width=\"1\" height=\"1\">1</chunk>"
                                "<chunk x=\"2000000000\" y=\"-2000000000\" width=\"1\" height=\"1\">1</chunk>"),
       "the infinite map's tiles span 2000000001 x 2000000001 cells; at most 32767 a side"},
      {"chunk_huge.tmj", Replace(Replace(tmj, "\"infinite\":false", "\"infinite\":true"), "\"data\":\"",
                                 "\"chunks\":[{\"x\":0, \"y\":0, \"width\":65536, \"height\":65536, \"data\":\"\"}], \"d\":\""),
       "chunk at (0, 0): the chunks hold more than 16777216 cells in all"},
      {"orthogonal.tmx", Replace(tmx, "orientation=\"isometric\"", "orientation=\"orthogonal\""),
       "orthogonal maps are not supported"},
      {"staggered.tmx", Replace(tmx, "orientation=\"isometric\"", "orientation=\"staggered\""),
       "unknown stagger axis \"\""},
      {"stagger_huge.tmx", Replace(Replace(tmx, "orientation=\"isometric\"", "orientation=\"staggered\" staggeraxis=\"x\" staggerindex=\"odd\""),
                                   "width=\"6\" height=\"5\" tilewidth", "width=\"4000\" height=\"4000\" tilewidth"),
       "the staggered map of 4000 x 4000 tiles needs a diamond grid of 6000 x 5999"},
      {"stagger_index.tmx", Replace(tmx, "orientation=\"isometric\"", "orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"middle\""),
       "unknown stagger index \"middle\""},
      {"hexagonal.tmj", Replace(tmj, "\"orientation\":\"isometric\"", "\"orientation\":\"hexagonal\""),
       "hexagonal maps are not supported"},
      {"image.tmx", Replace(tmx, "<objectgroup", "<imagelayer id=\"9\" name=\"sky\"><image source=\"sky.png\"/></imagelayer>\n <objectgroup"),
       "image layer \"sky\": image "},
      {"image.tmj", Replace(tmj, "\"layers\":[", "\"layers\":[{\"type\":\"imagelayer\", \"name\":\"sky\", \"image\":\"sky.png\"},"),
       "image layer \"sky\": image "},
      {"tint.tmx", Replace(tmx, "name=\"ground\" width", "name=\"ground\" tintcolor=\"#12345\" width"),
       "layer \"ground\": bad tint colour \"#12345\""},
      {"diagonal.tmx", Replace(tmx, "gid=\"7\"", "gid=\"536870919\""), "rotated tiles are not supported"},
      {"diagonal_layer.tmx", Replace(tmx, "\n2,1,1,1,1,3,", "\n2,1,1,1,1,536870915,"), "layer \"ground\", tile (5, 0) is rotated"},
      {"rotated.tmx", Replace(tmx, "width=\"48\" height=\"48\"", "width=\"48\" height=\"48\" rotation=\"30\""),
       "rotated tile objects are not supported"},
      {"unknown_tile.tmx", Replace(tmx, "gid=\"7\"", "gid=\"99\""), "tile id 99, which no tileset holds"},
      // Templates that are missing or are no templates.
      {"template.tmx", Replace(tmx, "<object id=\"3\"", "<object id=\"3\" template=\"t.tx\""), "t.tx: cannot open the file"},
      {"template_not.tmx", Replace(tmx, "<object id=\"3\"", "<object id=\"3\" template=\"props.tsx\""),
       "props.tsx: not a Tiled object template"},
      {"template_not.tmj", Replace(tmj, "{\"id\":3, \"name\":\"zone\"", "{\"template\":\"map.tmj\", \"id\":3, \"name\":\"zone\""), "map.tmj: not well-formed XML"},
      {"start_outside.tmx", Replace(tmx, "x=\"80\" y=\"80\"", "x=\"800\" y=\"80\""), "the start object lies outside the map"},
      {"missing_tileset.tmx", Replace(tmx, "props.tsx", "nothing.tsx"), "nothing.tsx: cannot open the file"},
      {"missing_image.tmx", Replace(tmx, "art/ground.png", "art/none.png"), "art/none.png"},
      {"huge_tiles.tmx", Replace(tmx, "name=\"ground\" tilewidth=\"64\"", "name=\"ground\" tilewidth=\"3000\""),
       "tiles larger than 2048 pixels a side are not supported"},
      {"layer_offset.tmx", Replace(tmx, "name=\"ground\" width", "name=\"ground\" offsetx=\"1e300\" width"),
       "layer \"ground\" has an unusable offset"},
      {"tile_size.tmx", Replace(tmx, "tilewidth=\"64\" tileheight=\"32\" infinite", "tilewidth=\"0\" tileheight=\"32\" infinite"),
       "the tile size 0 x 32 is not usable"},
      // A line break in a name or value from the file is shown escaped: the message stays one line.
      {"line_break.tmx", Replace(tmx, "orientation=\"isometric\"", "orientation=\"iso&#10;metric\""),
       "unknown map orientation \"iso\\nmetric\""},
      {"line_break.tmj", Replace(tmj, "\"orientation\":\"isometric\"", "\"orientation\":\"iso\\nmetric\""),
       "unknown map orientation \"iso\\nmetric\""},
      {"layer_break.tmj", Replace(tmj, "\"layers\":[", "\"layers\":[{\"type\":\"imagelayer\", \"name\":\"s\\r\\nky\", \"image\":\"sky.png\"},"),
       "image layer \"s\\r\\nky\": image "},
  };
  for (const Case& c : cases) {
    WriteText(source / c.file, c.text);
    const fs::path out = source / (std::string(c.file) + "_out");
    const auto run = RunTool(MapcPath(), {(source / c.file).string(), "-o", out.string()});
    EXPECT_EQ(run.exitCode, 1) << c.file;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.file << ": " << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << c.file << ": " << run.errors;
    EXPECT_FALSE(fs::exists(out)) << c.file;
  }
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

// Small maps whose frames would need hundreds of megabytes: refused in one line before the
// memory is taken. Tile objects scaled up many times are refused before any is resampled, as
// their files alone would pass the budget; one large tile scaled up is refused for what making
// its frame holds (the resampling, the frame) though its file would fit.
TEST(Mapc, FramesAreHeldToTheRunsPictureBudget) {
  const fs::path source = FreshFolder("picture_budget");
  content::RgbaImage one;
  one.width = one.height = 1;
  one.rgba = {200, 40, 40, 255};
  content::RgbaImage large;
  large.width = large.height = 2048;
  large.rgba.assign(size_t{2048} * 2048 * 4, 255);
  std::string error;
  ASSERT_TRUE(content::WritePngFile((source / "one.png").string(), one, error)) << error;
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
      {"scaled.tmx", map("one.png", 1, 20, 6500)},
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

// Damaged files of every kind: a message and exit code 1, never a crash.
TEST(Mapc, DamagedInputsGiveAMessageNotACrash) {
  const fs::path source = FreshFolder("damaged");
  tiledfixture::Write(source);
  const std::string tmx = tiledfixture::TmxText();
  const std::string tmj = tiledfixture::TmjText();
  const auto raw = tiledfixture::LittleEndian(tiledfixture::GroundGids());
  auto zlib = tiledfixture::Zlib(raw);
  zlib[zlib.size() / 2] ^= 0x5A;
  auto shortRaw = raw;
  shortRaw.resize(raw.size() - 4);
  struct Case {
    const char* file;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"cut.tmx", tmx.substr(0, tmx.size() / 2), "not well-formed XML"},
      {"cut.tmj", tmj.substr(0, tmj.size() / 2), "not well-formed JSON"},
      {"array.tmj", "[1, 2, 3]", "not a JSON object"},
      {"wrong_types.tmj", Replace(tmj, "\"width\":6, \"infinite\"", "\"width\":\"six\", \"infinite\""), "is empty or too large"},
      {"huge.tmx", Replace(tmx, "width=\"6\" height=\"5\" tilewidth", "width=\"100000\" height=\"100000\" tilewidth"),
       "is empty or too large"},
      {"csv_letters.tmx", tiledfixture::TmxText("1,2,x,4", "csv"), "CSV layer data: unexpected 'x'"},
      {"csv_short.tmx", tiledfixture::TmxText("1,2,3", "csv"), "CSV layer data holds 3 tiles, the layer 30"},
      {"csv_huge_id.tmx", tiledfixture::TmxText("99999999999", "csv"), "beyond 32 bits"},
      {"base64_bad.tmx", tiledfixture::TmxText("AAAA*AAA", "base64"), "damaged base64 layer data"},
      {"base64_short.tmx", tiledfixture::TmxText(tiledfixture::Base64(shortRaw), "base64"), "holds 29 tiles, the layer 30"},
      {"zlib_bad.tmx", tiledfixture::TmxText(tiledfixture::Base64(zlib), "base64", "zlib"), "damaged compressed layer data"},
      {"zlib_short.tmx", tiledfixture::TmxText(tiledfixture::Base64(tiledfixture::Zlib(shortRaw)), "base64", "zlib"),
       "holds 29 tiles, the layer 30"},
      {"zstd_bad.tmx", tiledfixture::TmxText("AAAAAAAA", "base64", "zstd"), "damaged zstd layer data"},
      {"unknown_compression.tmx", tiledfixture::TmxText(tiledfixture::Base64(raw), "base64", "lzma"),
       "unknown layer data compression \"lzma\""},
      {"json_data_types.tmj", Replace(tmj, "\"data\":[0,", "\"data\":[\"x\","), "not a tile id"},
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
      {"bad_points.tmx", Replace(tmx, kZoneTmx, "<object id=\"3\" x=\"0\" y=\"0\"><polygon points=\"0,0 32,x\"/></object>"),
       "object 3: the polygon has unreadable points"},
      {"shape_nan.tmx", Replace(tmx, kZoneTmx, "<object id=\"3\" name=\"zone\" class=\"solid\" x=\"nan\" y=\"0\" width=\"32\" height=\"32\"/>"),
       "object 3 \"zone\" has an unusable position, size or points"},
  };
  for (const Case& c : cases) {
    WriteText(source / c.file, c.text);
    const fs::path out = source / (std::string(c.file) + "_out");
    const auto run = RunTool(MapcPath(), {(source / c.file).string(), "-o", out.string()});
    EXPECT_EQ(run.exitCode, 1) << c.file << ": " << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.file << ": " << run.errors;
    EXPECT_FALSE(fs::exists(out)) << c.file;
  }

  // A damaged tileset image: the PNG cut in half, and one that is no PNG at all.
  const auto png = Bytes(source / "art" / "ground.png");
  for (const auto& [name, bytes] : {std::make_pair("cut", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)),
                                    std::make_pair("text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'})}) {
    std::ofstream(source / "art" / "ground.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto run = RunTool(MapcPath(), {(source / "map.tmx").string(), "-o", (source / "png_out").string()});
    EXPECT_EQ(run.exitCode, 1) << name;
    EXPECT_NE(run.errors.find("tileset \"ground\": image"), std::string::npos) << name << ": " << run.errors;
    EXPECT_FALSE(fs::exists(source / "png_out")) << name;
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

namespace {

// A start object more than 9 rows before the map's end: the rows beyond the grid's edge are
// named, and the start is kept where the map puts it.
TEST(Mapc, WarnsAboutTilesThatFallOffTheGrid) {
  const fs::path source = FreshFolder("off_grid");
  WriteText(source / "tall.tmx", R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="isometric" width="4" height="24" tilewidth="40" tileheight="20" infinite="0">
 <objectgroup id="1" name="things">
  <object id="1" name="start" x="50" y="250"><point/></object>
 </objectgroup>
</map>
)");
  const auto run = RunTool(MapcPath(), {(source / "tall.tmx").string(), "-o", (source / "out").string()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // The start (2, 12) lands on (36, 9), so rows 22 and 23 land on y -1, -2.
  EXPECT_NE(run.output.find("Tiled tile (2, 12) from the object \"start\" becomes tile (36, 9)"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("warning: 8 tiles of the Tiled map fall at negative coordinates"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("scaled by 1 across and 1 down"), std::string::npos) << run.output;
  Map map;
  ASSERT_TRUE(map.Load((source / "out" / "map_01.map").c_str()));
  EXPECT_EQ(map.Width(), 38);  // Tiled x 0..3 at 34..37
  EXPECT_EQ(map.Height(), 22);
  EXPECT_EQ(map.TileAt(36, 9).blocked, 0);
  EXPECT_EQ(map.TileAt(35, 0).blocked, 0);  // Tiled (1, 21)
  EXPECT_NE(map.TileAt(33, 0).blocked, 0);  // left of Tiled's x = 0
}

}  // namespace

namespace {

// Every file mapc wrote, by name.
std::map<std::string, std::vector<uint8_t>> Output(const fs::path& data) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(data)) files[entry.path().filename().string()] = Bytes(entry.path());
  return files;
}

}  // namespace

// An object from a template converts as the same object written out: its tileset is the one the
// map names already (found by file), its fields are the template's under the object's own.
TEST(Mapc, TemplatedObjectsConvertAsTheObjectsWrittenOut) {
  const Converted plain = Convert("plain", "map.tmx");
  ASSERT_EQ(plain.run.exitCode, 0) << plain.run.errors;
  const Converted plainJson = Convert("plain_json", "map.tmj");
  ASSERT_EQ(plainJson.run.exitCode, 0) << plainJson.run.errors;
  const fs::path source = plain.source;
  tiledfixture::WriteTemplates(source);
  // The crate keeps its own 48 x 48 over the template's 32 x 32; the pillar takes the
  // template's size.
  const std::string tmx = Replace(Replace(tiledfixture::TmxText(), "name=\"crate\" gid=\"7\"", "template=\"crate.tx\""),
                                  "name=\"pillar\" gid=\"6\" x=\"64\" y=\"128\" width=\"20\" height=\"48\"",
                                  "template=\"pillar.tx\" x=\"64\" y=\"128\"");
  const std::string tmj = Replace(Replace(tiledfixture::TmjText(), "\"name\":\"crate\", \"gid\":7", "\"template\":\"crate.tj\""),
                                  "\"name\":\"pillar\", \"gid\":6, \"x\":64, \"y\":128, \"width\":20, \"height\":48",
                                  "\"template\":\"pillar.tj\", \"x\":64, \"y\":128");
  WriteText(source / "templated.tmx", tmx);
  WriteText(source / "templated.tmj", tmj);
  for (const auto& [file, expected] : {std::make_pair("templated.tmx", plain.data), std::make_pair("templated.tmj", plainJson.data)}) {
    const fs::path out = source / (std::string(file) + "_out");
    const auto run = RunTool(MapcPath(), {(source / file).string(), "-o", out.string()});
    ASSERT_EQ(run.exitCode, 0) << file << ": " << run.errors;
    EXPECT_EQ(Output(out), Output(expected)) << file;
  }
  // A template whose tileset the map does not name brings it along: the map converts.
  WriteText(source / "own_tileset.tmx", Replace(tmx, "<tileset firstgid=\"6\" source=\"props.tsx\"/>", ""));
  const auto own = RunTool(MapcPath(), {(source / "own_tileset.tmx").string(), "-o", (source / "own_out").string()});
  EXPECT_EQ(own.exitCode, 0) << own.errors;
  // A damaged template is refused in one line, naming it.
  WriteText(source / "crate.tj", "{\"type\":\"template\", \"object\":");
  const auto damaged = RunTool(MapcPath(), {(source / "templated.tmj").string(), "-o", (source / "damaged_out").string()});
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_NE(damaged.errors.find("crate.tj: not well-formed JSON"), std::string::npos) << damaged.errors;
  EXPECT_FALSE(fs::exists(source / "damaged_out"));
}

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

// An image layer's transparent colour is left out of its picture: the solid crate image in that
// colour draws nothing, and without it draws pieces of scenery.
TEST(Mapc, ImageLayersLeaveOutTheirTransparentColour) {
  const fs::path source = FreshFolder("image_trans");
  tiledfixture::Write(source);
  for (const bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    const std::string trans = transparent ? " trans=\"966432\"" : "";
    WriteText(source / "image.tmx",
              Replace(tiledfixture::TmxText(), "<objectgroup",
                      "<imagelayer name=\"sky\"><image source=\"art/crate.png\"" + trans + "/></imagelayer>\n <objectgroup"));
    const fs::path data = source / "out";
    fs::remove_all(data);
    const auto run = RunTool(MapcPath(), {(source / "image.tmx").string(), "-o", data.string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(fs::exists(data / "image_layers.spr"), !transparent);
  }
}
