// Converted maps against Tiled's own renderer: mapc's output drawn by mapshot is compared block
// by block with tmxrasterizer's picture of the same map, for each kind of map mapc reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "rasterizer_path.h"
#include "content/png_image.h"
#include "tests/support/picture_agreement.h"
#include "tests/support/process_run.h"
#include "tests/support/replay_run.h"
#include "tests/support/tiled_fixture.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunTool;

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

const char kGroundTileset[] = R"( <tileset firstgid="1" name="ground" tilewidth="64" tileheight="32" spacing="2" margin="1" tilecount="5" columns="5">
  <image source="art/ground.png" width="330" height="34"/>
 </tileset>
)";

std::string MapHead(const std::string& attributes, int32_t width = 6, int32_t height = 5) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" renderorder="right-down" width=")" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"64\" tileheight=\"32\" " +
         attributes + ">\n" + kGroundTileset;
}

std::string CsvLayer(const std::string& name, const std::vector<uint32_t>& gids, const std::string& attributes = "") {
  return " <layer name=\"" + name + "\" width=\"6\" height=\"5\" " + attributes + ">\n  <data encoding=\"csv\">" +
         tiledfixture::Csv(gids) + "</data>\n </layer>\n";
}

// The fixture's ground with a hole of empty cells, so what lies under it shows.
std::vector<uint32_t> GroundWithHoles() {
  std::vector<uint32_t> gids = tiledfixture::GroundGids();
  for (int32_t i : {8, 9, 14, 15, 20}) gids[static_cast<size_t>(i)] = 0;
  return gids;
}

// An infinite map's cells: the fixture's ground placed from (-3, -2), in four 16 x 16 chunks
// around the origin. Its picture moves with the crop, as do its objects and image layers.
uint32_t InfiniteCell(int32_t x, int32_t y) {
  if (x < -3 || x > 2 || y < -2 || y > 2) return 0;
  return tiledfixture::GroundGids()[static_cast<size_t>((y + 2) * tiledfixture::kWidth + (x + 3))];
}

// `down` moves the cells that many rows up: from (-3, -3) with 1.
std::vector<uint32_t> ChunkCells(int32_t cx, int32_t cy, int32_t down = 0) {
  std::vector<uint32_t> cells;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) cells.push_back(InfiniteCell(cx + x, cy + y + down));
  return cells;
}

std::string CsvChunks(int32_t down = 0) {
  std::string chunks;
  for (int32_t cy : {-16, 0})
    for (int32_t cx : {-16, 0})
      chunks += "   <chunk x=\"" + std::to_string(cx) + "\" y=\"" + std::to_string(cy) +
                "\" width=\"16\" height=\"16\">" + tiledfixture::Csv(ChunkCells(cx, cy, down)) + "</chunk>\n";
  return chunks;
}

// The cells in use start on an odd row and column: the crop must keep which rows are shifted.
std::string InfiniteStaggeredTmx(const std::string& axis) {
  return MapHead("orientation=\"staggered\" staggeraxis=\"" + axis + "\" staggerindex=\"odd\" infinite=\"1\"") +
         R"( <tileset firstgid="6" source="props.tsx"/>
 <layer name="ground" width="16" height="16">
  <data encoding="csv">
)" + CsvChunks(1) + R"(  </data>
 </layer>
 <objectgroup name="things">
  <object id="1" gid="7" x="-40" y="20" width="48" height="48"/>
 </objectgroup>
</map>
)";
}

std::string InfiniteTmx() {
  const std::string chunks = CsvChunks();
  return MapHead(R"(orientation="isometric" infinite="1")") + R"( <tileset firstgid="6" source="props.tsx"/>
 <layer name="ground" width="16" height="16">
  <data encoding="csv">
)" + chunks + R"(  </data>
 </layer>
 <imagelayer name="sign" offsetx="100" offsety="-40">
  <image source="art/sign.png" width="60" height="30"/>
 </imagelayer>
 <objectgroup name="things">
  <object id="1" gid="7" x="-32" y="16" width="48" height="48"/>
 </objectgroup>
</map>
)";
}

std::string InfiniteTmj() {
  std::string chunks;
  for (int32_t cy : {-16, 0}) {
    for (int32_t cx : {-16, 0}) {
      if (!chunks.empty()) chunks += ",";
      chunks += "{\"x\":" + std::to_string(cx) + ",\"y\":" + std::to_string(cy) + ",\"width\":16,\"height\":16,\"data\":\"" +
                tiledfixture::Base64(tiledfixture::Gzip(tiledfixture::LittleEndian(ChunkCells(cx, cy)))) + "\"}";
    }
  }
  return R"({"type":"map", "version":"1.8", "orientation":"isometric", "renderorder":"right-down", "infinite":true,
  "width":6, "height":5, "tilewidth":64, "tileheight":32,
  "tilesets":[{"firstgid":1, "name":"ground", "image":"art/ground.png", "imagewidth":330, "imageheight":34,
     "tilewidth":64, "tileheight":32, "spacing":2, "margin":1, "tilecount":5, "columns":5}],
  "layers":[{"name":"ground", "type":"tilelayer", "startx":-16, "starty":-16, "width":32, "height":32,
    "opacity":1, "visible":true, "x":0, "y":0, "encoding":"base64", "compression":"gzip", "chunks":[)" +
         chunks + "]}]}\n";
}

std::string StaggeredTmx(const std::string& axis, const std::string& index) {
  return MapHead("orientation=\"staggered\" staggeraxis=\"" + axis + "\" staggerindex=\"" + index + "\" infinite=\"0\"") +
         R"( <tileset firstgid="6" source="props.tsx"/>
)" + CsvLayer("ground", tiledfixture::GroundGids()) +
         R"( <objectgroup name="things">
  <object id="1" gid="7" x="100" y="90" width="48" height="48"/>
 </objectgroup>
</map>
)";
}

// The fixture's ground, crate and pillar, without the shapes Tiled would outline.
std::string IsometricTmx() {
  return MapHead(R"(orientation="isometric" infinite="0")") + R"( <tileset firstgid="6" source="props.tsx"/>
)" + CsvLayer("ground", tiledfixture::GroundGids()) +
         R"( <objectgroup name="things">
  <object id="1" gid="7" x="112" y="80" width="48" height="48"/>
  <object id="2" gid="6" x="64" y="128" width="20" height="48"/>
 </objectgroup>
</map>
)";
}

// The same from templates, the crate drawn larger than its template says; the map itself names
// no tileset of theirs. (The rasterizer of Tiled 1.8 leaves out tile objects of XML templates,
// so the XML form is checked against this one in mapc's own tests.)
std::string TemplateTmx() {
  return MapHead(R"(orientation="isometric" infinite="0")") + CsvLayer("ground", tiledfixture::GroundGids()) +
         R"( <objectgroup name="things">
  <object id="1" template="crate.tj" x="112" y="80" width="48" height="48"/>
  <object id="2" template="pillar.tj" x="64" y="128"/>
 </objectgroup>
</map>
)";
}

// A repeated, tinted pattern under the ground (showing through its holes), a half-transparent
// picture over it whose border is its transparent colour.
std::string ImageLayerTmx() {
  return MapHead(R"(orientation="isometric" infinite="0")") +
         R"( <imagelayer name="pattern" offsetx="10" offsety="6" repeatx="1" repeaty="1" tintcolor="#ffe0a0">
  <image source="art/pattern.png" width="24" height="24"/>
 </imagelayer>
)" + CsvLayer("ground", GroundWithHoles()) +
         R"( <imagelayer name="sign" offsetx="150" offsety="40" opacity="0.6">
  <image source="art/sign.png" trans="ff00ff" width="60" height="30"/>
 </imagelayer>
</map>
)";
}

// A white layer at 0.48 under an opaque ground with holes: only the holes show it.
std::string OpacityTmx() {
  return MapHead(R"(orientation="isometric" infinite="0")") +
         CsvLayer("under", std::vector<uint32_t>(30, 5), "opacity=\"0.48\"") + CsvLayer("over", GroundWithHoles()) +
         "</map>\n";
}

// A tinted layer in a half-transparent group whose tint is itself translucent.
std::string TintTmx() {
  return MapHead(R"(orientation="isometric" infinite="0")") +
         " <group name=\"tinted\" opacity=\"0.7\" tintcolor=\"#b0c0ff60\">\n" +
         CsvLayer("ground", tiledfixture::GroundGids(), "tintcolor=\"#ff8040\"") + " </group>\n</map>\n";
}

// Tiles of walk.tsx (firstgid 6, after the ground's five): its grass, block, piece, post.
constexpr uint32_t kWalkFirst = 6;
uint32_t Walk(uint32_t tile) { return kWalkFirst - 1 + tile; }

std::vector<uint32_t> Cells(std::initializer_list<std::pair<int32_t, int32_t>> cells, uint32_t gid) {
  std::vector<uint32_t> gids(30, 0);
  for (const auto& [x, y] : cells) gids[static_cast<size_t>(y * 6 + x)] = gid;
  return gids;
}

// Blocks one level high under grass in a group lifted by one level, a post on the raised grass
// and a tile object standing on it.
std::string RaisedTmx() {
  return MapHead(R"(orientation="isometric" infinite="0")") + " <tileset firstgid=\"6\" source=\"walk.tsx\"/>\n" +
         CsvLayer("ground", tiledfixture::GroundGids()) +
         CsvLayer("blocks", Cells({{2, 2}, {3, 2}, {2, 3}, {3, 3}, {5, 1}}, Walk(tiledfixture::kBlock))) +
         " <group name=\"level 1\" offsety=\"-32\">\n" +
         CsvLayer("raised", Cells({{2, 2}, {3, 2}, {2, 3}, {3, 3}}, Walk(tiledfixture::kGrass))) +
         CsvLayer("posts", Cells({{3, 3}}, Walk(tiledfixture::kPost))) + " </group>\n" +
         R"( <objectgroup name="things">
  <object id="1" gid="11" x="80" y="48" width="16" height="64"/>
 </objectgroup>
</map>
)";
}

// A house and a tree cut into grid-sized pieces over the ground.
std::string PiecesTmx() {
  std::vector<uint32_t> props = Cells({{2, 3}, {3, 2}, {1, 2}, {2, 1}}, Walk(tiledfixture::kPiece));
  props[4 * 6 + 5] = props[3 * 6 + 4] = Walk(tiledfixture::kPiece);
  return MapHead(R"(orientation="isometric" infinite="0")") + " <tileset firstgid=\"6\" source=\"walk.tsx\"/>\n" +
         CsvLayer("ground", tiledfixture::GroundGids()) + CsvLayer("props", props) + "</map>\n";
}

// A wall and a post behind it, overlapping on the screen, the wall listed first: Tiled draws
// an object layer's objects by their y ("topdown", the default: the wall over the post) or as
// listed ("index": the post over the wall).
std::string DrawOrderTmx(const std::string& order) {
  return MapHead(R"(orientation="isometric" infinite="0")") + " <tileset firstgid=\"6\" source=\"walk.tsx\"/>\n" +
         CsvLayer("ground", tiledfixture::GroundGids()) + " <objectgroup name=\"things\" draworder=\"" + order + "\">\n" +
         R"(  <object id="1" gid="10" x="112" y="112" width="64" height="96"/>
  <object id="2" gid="11" x="96" y="88" width="16" height="64"/>
 </objectgroup>
</map>
)";
}

void WriteArt(const fs::path& folder) {
  tiledfixture::Write(folder);
  content::RgbaImage pattern;
  pattern.width = pattern.height = 24;
  pattern.rgba.resize(24 * 24 * 4);
  for (int32_t y = 0; y < 24; ++y) {
    for (int32_t x = 0; x < 24; ++x) {
      const bool dark = (x < 12) != (y < 12);
      uint8_t* p = &pattern.rgba[static_cast<size_t>(y * 24 + x) * 4];
      p[0] = dark ? 0x80 : 0x40, p[1] = dark ? 0x40 : 0xC0, p[2] = 0xC0, p[3] = 255;
    }
  }
  content::RgbaImage sign;
  sign.width = 60;
  sign.height = 30;
  sign.rgba.resize(60 * 30 * 4);
  // Orange with a magenta border, which the image layer may name as its transparent colour.
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 60; ++x) {
      const bool border = x < 4 || y < 4 || x >= 56 || y >= 26;
      uint8_t* p = &sign.rgba[static_cast<size_t>(y * 60 + x) * 4];
      p[0] = border ? 0xFF : 0xE0, p[1] = border ? 0x00 : 0x90, p[2] = border ? 0xFF : 0x30, p[3] = 255;
    }
  }
  std::string error;
  content::WritePngFile((folder / "art" / "pattern.png").string(), pattern, error);
  content::WritePngFile((folder / "art" / "sign.png").string(), sign, error);
  tiledfixture::WriteTemplates(folder);
  tiledfixture::WriteWalkTileset(folder);
}

struct Case {
  const char* name;
  const char* file;
  std::function<std::string()> text;
  // Tiled repeats an image layer across all it draws; we across the map's area: the
  // comparison is then kept to the map's box, found with these layers hidden.
  std::vector<std::string> repeatedLayers = {};
};

// The part of `picture` inside the box of what the rasterizer draws of `map` without `hidden`.
content::RgbaImage MapBox(const fs::path& rasterizer, const fs::path& map, const std::vector<std::string>& hidden,
                          const content::RgbaImage& picture) {
  std::vector<std::string> args = {rasterizer.string(), "--scale", "0.625"};
  for (const std::string& layer : hidden) args.insert(args.end(), {"--hide-layer", layer});
  const fs::path bare = map.parent_path() / "map_box.png";
  args.insert(args.end(), {map.string(), bare.string()});
  EXPECT_EQ(testsupport::RunProcess(args, map.parent_path()).exitCode, 0);
  content::RgbaImage box;
  std::string error;
  EXPECT_TRUE(content::ReadPngFile(bare.string(), box, error)) << error;
  int32_t left = box.width, top = box.height, right = -1, bottom = -1;
  for (int32_t y = 0; y < box.height; ++y)
    for (int32_t x = 0; x < box.width; ++x)
      if (box.rgba[(static_cast<size_t>(y) * static_cast<size_t>(box.width) + static_cast<size_t>(x)) * 4 + 3] != 0)
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  content::RgbaImage part;
  if (right < left || box.width != picture.width || box.height != picture.height) return part;
  part.width = right - left + 1;
  part.height = bottom - top + 1;
  for (int32_t y = top; y <= bottom; ++y) {
    const auto row = picture.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + left) * 4;
    part.rgba.insert(part.rgba.end(), row, row + static_cast<std::ptrdiff_t>(part.width) * 4);
  }
  return part;
}

TEST(TiledRasterizer, ConvertedMapsLookAsTiledDrawsThem) {
  const fs::path rasterizer = FindRasterizer();
  if (rasterizer.empty()) GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed: no reference pictures";
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const fs::path folder = testsupport::FreshFolder("rasterizer");
  WriteArt(folder);
  const std::vector<Case> cases = {
      {"isometric", "isometric.tmx", IsometricTmx},
      {"infinite-csv", "infinite.tmx", InfiniteTmx},
      {"infinite-gzip", "infinite.tmj", InfiniteTmj},
      {"infinite-stagger-y", "infinite_stagger_y.tmx", [] { return InfiniteStaggeredTmx("y"); }},
      {"infinite-stagger-x", "infinite_stagger_x.tmx", [] { return InfiniteStaggeredTmx("x"); }},
      {"staggered-y-odd", "stagger_y_odd.tmx", [] { return StaggeredTmx("y", "odd"); }},
      {"staggered-y-even", "stagger_y_even.tmx", [] { return StaggeredTmx("y", "even"); }},
      {"staggered-x-odd", "stagger_x_odd.tmx", [] { return StaggeredTmx("x", "odd"); }},
      {"staggered-x-even", "stagger_x_even.tmx", [] { return StaggeredTmx("x", "even"); }},
      {"template", "template.tmx", TemplateTmx},
      {"image-layers", "image.tmx", ImageLayerTmx, {"pattern", "sign"}},
      {"opacity", "opacity.tmx", OpacityTmx},
      {"tint", "tint.tmx", TintTmx},
      {"raised", "raised.tmx", RaisedTmx},
      {"pieces", "pieces.tmx", PiecesTmx},
      {"draworder-topdown", "topdown.tmx", [] { return DrawOrderTmx("topdown"); }},
      {"draworder-index", "index.tmx", [] { return DrawOrderTmx("index"); }},
  };
  // Every case runs even when one fails, so that a report shows all of them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(folder / c.file, c.text());
    const fs::path data = folder / (std::string(c.name) + "_data");
    const auto convert = RunTool(testsupport::MapcPath(), {(folder / c.file).string(), "-o", data.string()});
    EXPECT_EQ(convert.exitCode, 0) << convert.errors;
    const fs::path mine = folder / (std::string(c.name) + "_mapshot.png");
    const auto shot = convert.exitCode == 0 ? RunTool(testsupport::MapshotPath(), {data.string(), "-o", mine.string()})
                                            : testsupport::ToolResult{};
    EXPECT_EQ(shot.exitCode, 0) << shot.errors;
    // Tiled's 64 x 32 tiles drawn at our 40 x 20.
    const fs::path reference = folder / (std::string(c.name) + "_tiled.png");
    const testsupport::ProcessResult tiled = testsupport::RunProcess(
        {rasterizer.string(), "--scale", "0.625", (folder / c.file).string(), reference.string()}, folder);
    EXPECT_TRUE(tiled.exited && tiled.exitCode == 0) << tiled.err;
    content::RgbaImage a, b;
    std::string error;
    if (shot.exitCode != 0 || !content::ReadPngFile(mine.string(), a, error) ||
        !content::ReadPngFile(reference.string(), b, error)) {
      ADD_FAILURE() << "no pictures to compare " << error;
      continue;
    }
    if (!c.repeatedLayers.empty()) b = MapBox(rasterizer, folder / c.file, c.repeatedLayers, b);
    const testsupport::Agreement agreement = testsupport::ComparePictures(a, b);
    std::printf("%-18s %5.1f %% of %d blocks agree (shift %d, %d)\n", c.name, agreement.Fraction() * 100,
                agreement.blocks, agreement.shiftX, agreement.shiftY);
    EXPECT_GE(agreement.Fraction(), 0.95);
  }
}

}  // namespace
