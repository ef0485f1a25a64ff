// The sprite manifest compiler behind spritec: what a manifest builds, and every refusal's
// message. Each test runs in a scratch folder of its own.
#include "content/sprite_manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/png_image.h"

namespace {

using content::RgbaImage;

// The temporary stream is destroyed at the end of the statement, so the file is flushed and closed
// before a caller goes on to read it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An image filled with one opaque colour 0x00RRGGBB.
RgbaImage Filled(int32_t width, int32_t height, uint32_t rgb) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  for (int32_t i = 0; i < width * height; ++i)
    image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                         static_cast<uint8_t>(rgb), 255});
  return image;
}

// The coordinates are not checked, so x and y must lie inside the image. The colour is given as
// 0xRRGGBB and stored as four bytes in the order red, green, blue, alpha.
void SetPixel(RgbaImage& image, int32_t x, int32_t y, uint32_t rgb, uint8_t alpha) {
  uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  p[0] = static_cast<uint8_t>(rgb >> 16);
  p[1] = static_cast<uint8_t>(rgb >> 8);
  p[2] = static_cast<uint8_t>(rgb);
  p[3] = alpha;
}

// ASSERT_TRUE returns from this helper only. A failed write marks the test as failed, but the
// calling test still runs on without the image.
void WritePng(const std::string& path, const RgbaImage& image) {
  std::string error;
  ASSERT_TRUE(content::WritePngFile(path, image, error)) << error;
}

// Going through a real file makes image names resolve in the working folder and gives refusals
// their "m.json: " prefix. Each call overwrites the manifest of the one before.
bool Compile(const std::string& manifest, SpriteFile& sprite, std::string& error) {
  WriteText("m.json", manifest);
  return content::CompileSpriteManifest("m.json", sprite, error);
}

TEST(SpriteManifest, FrameSettingsCascadeFromTopToActionToFrame) {
  RgbaImage image = Filled(3, 2, 0x102030);
  // The last pixel, (2, 1), is fully transparent, so the frames below must show it as the colour
  // key or as a zero in the plane.
  SetPixel(image, 2, 1, 0, 0);
  WritePng("a.png", image);
  SpriteFile sprite;
  std::string error;
  // The second frame replaces the delay from the top and the anchor from the top with its own,
  // while both frames of the first action take offset and flags from that action and the key from
  // the top.
  ASSERT_TRUE(Compile(R"({
    "pixelFormat": 0, "delay": 50, "anchor": [1, 2], "colorKey": "#00FF00",
    "actions": [
      {"name": "idle", "direction": -3, "offset": [4, -5], "flags": 6,
       "frames": [{"image": "a.png"}, {"image": "a.png", "delay": 70, "anchor": [-7, 8], "translucent": true}]},
      {"name": "idle", "direction": 2, "frames": [{"image": "a.png"}]}
    ]})",
                      sprite, error))
      << error;
  EXPECT_EQ(sprite.pixelFormat, 0);
  ASSERT_EQ(sprite.actions.size(), 2u);
  EXPECT_EQ(sprite.actions[0].name, "idle");
  // A direction is stored as given, negative values included. The two "idle" actions may share a
  // name because their directions differ; the same name and direction twice is refused.
  EXPECT_EQ(sprite.actions[0].directionKey, -3);
  EXPECT_EQ(sprite.actions[1].directionKey, 2);
  ASSERT_EQ(sprite.actions[0].frames.size(), 2u);
  const SpriteFileFrame& a = sprite.actions[0].frames[0];
  const SpriteFileFrame& b = sprite.actions[0].frames[1];
  const SpriteFileFrame& c = sprite.actions[1].frames[0];
  EXPECT_EQ(a.delay, 50);
  EXPECT_EQ(b.delay, 70);
  EXPECT_EQ(std::make_pair(a.anchorX, a.anchorY), std::make_pair(int16_t{1}, int16_t{2}));
  EXPECT_EQ(std::make_pair(b.anchorX, b.anchorY), std::make_pair(int16_t{-7}, int16_t{8}));
  EXPECT_EQ(std::make_pair(a.offsetX, a.offsetY), std::make_pair(int16_t{4}, int16_t{-5}));
  // The offset was given on the first action, so it does not carry over to the second, which falls
  // back to zero.
  EXPECT_EQ(std::make_pair(c.offsetX, c.offsetY), std::make_pair(int16_t{0}, int16_t{0}));
  EXPECT_EQ(a.flags, 6u);
  EXPECT_EQ(b.flags, 7u);  // translucent adds the blend bit to the flags given
  EXPECT_EQ(c.flags, 0u);
  // The key field has red in its low byte; green alone is 0x00FF00 read either way.
  EXPECT_EQ(a.colorKey, 0x00FC00u);  // format 0 keeps the top 6 bits of green
  EXPECT_EQ(a.width, 3);
  EXPECT_EQ(a.height, 2);
  // Without "translucent" a frame carries no plane, and its transparent pixel is marked by the
  // colour key alone.
  EXPECT_TRUE(a.plane.empty());
  // The plane holds one alpha byte per pixel, row by row: index 5 is pixel (2, 1) of the 3 x 2
  // image, the transparent one.
  EXPECT_EQ(b.plane, (std::vector<uint8_t>{255, 255, 255, 255, 255, 0}));
  // Stored 5-6-5: 0x102030 keeps 0x10, 0x20, 0x30; the transparent pixel gets the key.
  EXPECT_EQ(a.pixels, (std::vector<uint32_t>{0x102030, 0x102030, 0x102030, 0x102030, 0x102030, 0x00FC00}));
}

TEST(SpriteManifest, CellsAreCutFromTheirSheet) {
  // A 3 x 2 grid of 4 x 3 cells, each its own colour.
  RgbaImage sheet = Filled(12, 6, 0);
  // The colour encodes the cell, with the column plus one in the red digit and the row plus one in
  // the blue. Cell [2, 1] is therefore 0x300000 + 0x20 = 0x300020, and cell [0, 0] is 0x100010.
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 12; ++x) SetPixel(sheet, x, y, 0x100000u * (x / 4 + 1) + 0x10u * (y / 3 + 1), 255);
  WritePng("s.png", sheet);
  SpriteFile sprite;
  std::string error;
  // The third frame's own cellSize overrides the action's, so its cell [0, 0] covers the whole 12
  // x 6 sheet.
  ASSERT_TRUE(Compile(R"({"actions": [{"name": "spin", "direction": 0, "sheet": "s.png", "cellSize": [4, 3],
    "frames": [{"cell": [2, 1]}, {"cell": [0, 0]}, {"cell": [0, 0], "cellSize": [12, 6]}]}]})",
                      sprite, error))
      << error;
  const auto& frames = sprite.actions[0].frames;
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].width, 4);
  EXPECT_EQ(frames[0].height, 3);
  EXPECT_EQ(frames[0].pixels, std::vector<uint32_t>(12, 0x300020));
  EXPECT_EQ(frames[1].pixels, std::vector<uint32_t>(12, 0x100010));
  EXPECT_EQ(frames[2].width, 12);
  // Index 11 + 12 * 5 is the bottom right pixel of the sheet, which was painted as part of the
  // small cell [2, 1]. Finding that colour shows that the larger cell reaches the far corner.
  EXPECT_EQ(frames[2].pixels[11 + 12 * 5], 0x300020u);
}

TEST(SpriteManifest, DirectionSheetMakesEightActionsFromOneLine) {
  constexpr int32_t kFrames = 3;
  // One row per direction and one column per frame: 15 x 32 pixels, cut into 5 x 4 cells.
  RgbaImage sheet = Filled(5 * kFrames, 4 * 8, 0);
  for (int32_t y = 0; y < sheet.height; ++y)
    for (int32_t x = 0; x < sheet.width; ++x) {
      // Direction in red, frame in green; each cell's top-left pixel transparent.
      const bool corner = x % 5 == 0 && y % 4 == 0;
      // Direction 7, frame 2 becomes 0x800000 + 0x3000 = 0x803000, so a cell taken from the wrong
      // row or column shows in its colour.
      SetPixel(sheet, x, y, 0x100000u * (y / 4 + 1) + 0x1000u * (x / 5 + 1), corner ? 0 : 255);
    }
  WritePng("walk.png", sheet);
  SpriteFile sprite;
  std::string error;
  // The "stand" action comes first so that the eight actions made from the sheet land at indexes 1
  // to 8, in the place where their line stands in the list.
  ASSERT_TRUE(Compile(R"({"actions": [
    {"name": "stand", "direction": 0, "frames": [{"image": "walk.png"}]},
    {"name": "walk", "directionSheet": "walk.png", "frameCount": 3, "delay": 720, "anchor": [2, 3],
     "offset": [1, 1], "walkOffsets": true}]})",
                      sprite, error))
      << error;
  ASSERT_EQ(sprite.actions.size(), 9u);
  // Screen steps of the directions, and the offsets after frames 1 and 2 of 3 (plus [1, 1]).
  const int32_t stepX[8] = {20, 40, 20, 0, -20, -40, -20, 0};
  const int32_t stepY[8] = {10, 0, -10, -20, -10, 0, 10, 20};
  for (int32_t d = 0; d < 8; ++d) {
    // Skips "stand" at index 0; the sheet's rows then follow in direction order.
    const SpriteFileAction& action = sprite.actions[1 + d];
    SCOPED_TRACE(d);
    EXPECT_EQ(action.name, "walk");
    EXPECT_EQ(action.directionKey, d);
    ASSERT_EQ(action.frames.size(), 3u);
    for (int32_t i = 0; i < kFrames; ++i) {
      const SpriteFileFrame& frame = action.frames[i];
      EXPECT_EQ(frame.width, 5);
      EXPECT_EQ(frame.height, 4);
      // The delay goes whole to every frame and is not divided among the three.
      EXPECT_EQ(frame.delay, 720);
      EXPECT_EQ(frame.anchorX, 2);
      EXPECT_EQ(frame.pixels[0], 0xF800F8u);  // the transparent corner
      // Index 19 is the last pixel of the 5 x 4 cell, (4, 3), which is opaque and so still carries
      // the direction and frame colour.
      EXPECT_EQ(frame.pixels[19], 0x100000u * (d + 1) + 0x1000u * (i + 1));
      // Frame 0 has only the given offset of 1. For direction 0, frame 1 adds 20 / 3 = 6.67,
      // rounded to 7, which makes 8; direction 4 mirrors it with 1 - 7 = -6 on this axis only if
      // its step were 20, but its step is 40, giving 1 - 13 = -12.
      EXPECT_EQ(frame.offsetX, 1 + static_cast<int32_t>(std::lround(stepX[d] * i / 3.0)));
      EXPECT_EQ(frame.offsetY, 1 + static_cast<int32_t>(std::lround(stepY[d] * i / 3.0)));
    }
  }
  // Index 2 is direction 1 because "stand" takes index 0. The literal does not depend on the
  // formula in the loop: 40 * 2 / 3 = 26.67 rounds to 27.
  EXPECT_EQ(sprite.actions[2].frames[2].offsetX, 1 + 27);  // direction 1 crosses 40 pixels: 2/3 of it
}

TEST(SpriteManifest, EveryRefusalNamesTheFileAndTheField) {
  WritePng("a.png", Filled(2, 2, 0x404040));
  RgbaImage keyed = Filled(2, 2, 0x404040);
  // The manifests using this image give no colorKey, so the key is the default, #F800F8, exactly
  // the colour of this opaque pixel.
  SetPixel(keyed, 1, 0, 0xF800F8, 255);
  WritePng("keyed.png", keyed);
  RgbaImage nearKey = Filled(2, 2, 0x404040);
  // Keeping 5, 6 and 5 bits turns 0xFF into 0xF8 and 0x03 into 0, so 0xFF03FF becomes 0xF800F8. An
  // alpha of 10 is enough for the pixel to count as visible.
  SetPixel(nearKey, 0, 1, 0xFF03FF, 10);  // the key once the 16-bit format has dropped the low bits
  WritePng("near.png", nearKey);
  // With 5 x 8 cells this sheet has two columns and two rows, so cell [2, 0] would start at x =
  // 10, just past the edge. As a direction sheet of two frames it cuts evenly into 5 x 2 cells.
  WritePng("sheet.png", Filled(10, 16, 0x404040));
  // This file exists but does not decode, whereas "w2.png" and "none.png" are never written. Both
  // kinds of failure give the same "cannot read" start.
  WriteText("bad.png", "not a png");

  // An action's opening fields without the brace before them or the frame list after them; the
  // cases supply both. Using it twice in one manifest yields two "walk" actions with direction 0,
  // which is what the duplicate case needs.
  const std::string frame = R"("name": "walk", "direction": 0, "frames": )";
  // Several manifests hold a second fault, such as an empty "actions" or "frames" list, and expect
  // the message for the first one checked. They thereby fix the order of the checks: top fields
  // come before the actions, and an action's name and direction before its frames.
  const struct {
    const char* label;
    std::string manifest;
    std::string message;  // the whole line, or its start where a library's words follow
  } cases[] = {
      {"bad json", "{\"actions\": [", "m.json: not valid JSON: parse error at line 1, column 14:"},
      {"not an object", "[]", "m.json: the manifest must be a JSON object"},
      {"no actions", "{}", "m.json: actions: missing"},
      {"empty actions", R"({"actions": []})", "m.json: actions: must be a list of at least one action"},
      {"unknown top field", R"({"actoins": []})", "m.json: actoins: unknown field"},
      // Control characters from the text stay escaped: a message is one line.
      {"key with line breaks", R"({"act\nions\r\t\u0001\u007f": []})",
       "m.json: act\\nions\\r\\t\\u0001\\u007f: unknown field"},
      {"file name with a line break", "{\"actions\": [{" + frame + R"([{"image": "a\nb.png"}]}]})",
       "m.json: actions[0].frames[0].image: cannot read \"a\\nb.png\": "},
      {"pixel format", R"({"pixelFormat": 2, "actions": []})",
       "m.json: pixelFormat: must be a whole number from 0 to 1"},
      {"action not object", R"({"actions": [3]})", "m.json: actions[0]: must be an object"},
      {"no name", R"({"actions": [{"direction": 0, "frames": [{"image": "a.png"}]}]})",
       "m.json: actions[0].name: missing"},
      {"long name", R"({"actions": [{"name": "abcdefghijklmnopqrstuvwxyz0123456", "direction": 0, "frames": []}]})",
       "m.json: actions[0].name: \"abcdefghijklmnopqrstuvwxyz0123456\" is 33 bytes long; an action name has at "
       "most 32"},
      {"empty name", R"({"actions": [{"name": "", "direction": 0, "frames": []}]})",
       "m.json: actions[0].name: must be a non-empty string"},
      {"no direction", R"({"actions": [{"name": "walk", "frames": []}]})", "m.json: actions[0].direction: missing"},
      {"direction text", R"({"actions": [{"name": "walk", "direction": "3", "frames": []}]})",
       "m.json: actions[0].direction: must be a whole number from -2147483648 to 2147483647"},
      {"no frames", R"({"actions": [{"name": "walk", "direction": 0}]})", "m.json: actions[0].frames: missing"},
      {"empty frames", "{\"actions\": [{" + frame + "[]}]}",
       "m.json: actions[0].frames: must be a list of at least one frame"},
      {"missing image", "{\"actions\": [{" + frame + R"([{"image": "a.png"}, {"image": "a.png"}, {"image": "w2.png"}]}]})",
       "m.json: actions[0].frames[2].image: cannot read \"w2.png\": "},
      {"damaged image", "{\"actions\": [{" + frame + R"([{"image": "bad.png"}]}]})",
       "m.json: actions[0].frames[0].image: cannot read \"bad.png\": "},
      {"neither image nor cell", "{\"actions\": [{" + frame + R"([{"delay": 5}]}]})",
       "m.json: actions[0].frames[0]: needs either \"image\" or \"cell\" (a cell of \"sheet\")"},
      {"image and cell", "{\"actions\": [{" + frame + R"([{"image": "a.png", "cell": [0, 0]}]}]})",
       "m.json: actions[0].frames[0]: needs either \"image\" or \"cell\" (a cell of \"sheet\")"},
      {"unknown frame field", "{\"actions\": [{" + frame + R"([{"image": "a.png", "anchr": [0, 0]}]}]})",
       "m.json: actions[0].frames[0].anchr: unknown field"},
      {"cell without sheet", "{\"actions\": [{" + frame + R"([{"cell": [0, 0], "cellSize": [2, 2]}]}]})",
       "m.json: actions[0].frames[0].cell: no \"sheet\" is given for it (on the frame, its action or the top)"},
      {"cell without size", R"({"sheet": "sheet.png", "actions": [{)" + frame + R"([{"cell": [0, 0]}]}]})",
       "m.json: actions[0].frames[0].cell: no \"cellSize\" is given for it (on the frame, its action or the top)"},
      {"cell outside", R"({"sheet": "sheet.png", "cellSize": [5, 8], "actions": [{)" + frame +
                           R"([{"cell": [1, 1]}, {"cell": [2, 0]}]}]})",
       "m.json: actions[0].frames[1].cell: [2, 0] of 5 x 8 cells lies outside \"sheet.png\" (10 x 16 pixels)"},
      {"sheet unreadable", R"({"sheet": "none.png", "cellSize": [5, 8], "actions": [{)" + frame +
                               R"([{"cell": [0, 0]}]}]})",
       "m.json: sheet: cannot read \"none.png\": "},
      {"frame over 65535", R"({"sheet": "sheet.png", "actions": [{"cellSize": [70000, 4], )" + frame +
                               R"([{"cell": [0, 0]}]}]})",
       "m.json: actions[0].cellSize: 70000 x 4 pixels is larger than 65535 a side, the most a frame can have"},
      {"key collides", "{\"actions\": [{" + frame + R"([{"image": "a.png"}, {"image": "keyed.png"}]}]})",
       "m.json: actions[0].frames[1].colorKey: #F800F8 is also the colour of a visible pixel at (1, 0) of "
       "\"keyed.png\""},
      {"key collides in 16-bit", R"({"pixelFormat": 0, "actions": [{)" + frame + R"([{"image": "near.png"}]}]})",
       "m.json: actions[0].frames[0].colorKey: #F800F8 is also the colour of a visible pixel at (0, 1) of "
       "\"near.png\""},
      {"bad key", R"({"colorKey": "magenta", "actions": []})", "m.json: colorKey: must be a colour \"#RRGGBB\""},
      {"anchor range", "{\"actions\": [{" + frame + R"([{"image": "a.png", "anchor": [40000, 0]}]}]})",
       "m.json: actions[0].frames[0].anchor[0]: must be a whole number from -32768 to 32767"},
      {"anchor shape", R"({"anchor": 3, "actions": []})",
       "m.json: anchor: must be a pair [x, y] of whole numbers from -32768 to 32767"},
      {"negative delay", R"({"delay": -1, "actions": []})",
       "m.json: delay: must be a whole number from 0 to 2147483647"},
      {"fractional delay", R"({"delay": 1.5, "actions": []})",
       "m.json: delay: must be a whole number from 0 to 2147483647"},
      {"flags range", R"({"flags": 4294967296, "actions": []})",
       "m.json: flags: must be a whole number from 0 to 4294967295"},
      {"translucent text", R"({"translucent": "yes", "actions": []})", "m.json: translucent: must be true or false"},
      {"same action twice", "{\"actions\": [{" + frame + R"([{"image": "a.png"}]}, {)" + frame +
                                R"([{"image": "a.png"}]}]})",
       "m.json: actions[1]: \"walk\" with direction 0 is already actions[0]; the client would only ever find the "
       "first"},
      {"sheet does not cut", R"({"actions": [{"name": "walk", "directionSheet": "a.png", "frameCount": 1}]})",
       "m.json: actions[0].directionSheet: \"a.png\" is 2 x 2 pixels, which does not cut into 8 rows of 1 equal "
       "cells"},
      {"sheet without count", R"({"actions": [{"name": "walk", "directionSheet": "sheet.png"}]})",
       "m.json: actions[0].frameCount: missing"},
      {"sheet of no frames", R"({"actions": [{"name": "walk", "directionSheet": "sheet.png", "frameCount": 0}]})",
       "m.json: actions[0].frameCount: must be a whole number from 1 to 2147483647"},
      {"sheet with frames", R"({"actions": [{"name": "walk", "directionSheet": "sheet.png", "frames": []}]})",
       "m.json: actions[0].frames: unknown field"},
      {"sheet twice", R"({"actions": [{"name": "walk", "directionSheet": "sheet.png", "frameCount": 2},
                                      {"name": "walk", "direction": 7, "frames": [{"image": "a.png"}]}]})",
       "m.json: actions[1]: \"walk\" with direction 7 is already actions[0]; the client would only ever find the "
       "first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh sprite for each case, so the check for no actions below cannot be affected by an
    // earlier compile.
    SpriteFile sprite;
    std::string error;
    EXPECT_FALSE(Compile(c.manifest, sprite, error));
    // Only as many characters as the expected text has are compared, so wording from a library or
    // the system may follow. An error shorter than the expected text still fails.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
    // This searches the whole error, including the part after the compared start, where the
    // library's own words could bring in a line break.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // A refusal must not leave a partly built sprite behind, even when an earlier action was good,
    // as in "same action twice", where the fault is found at actions[1].
    EXPECT_TRUE(sprite.actions.empty());
  }
}

TEST(SpriteManifest, MissingManifestIsRefusedWithItsName) {
  SpriteFile sprite;
  std::string error;
  EXPECT_FALSE(content::CompileSpriteManifest("gone.json", sprite, error));
  // The whole line is compared here, so the system's own text for a missing file is part of the
  // expectation.
  EXPECT_EQ(error, "gone.json: cannot read: No such file or directory");
}

TEST(SpriteManifest, ImagesAreFoundNextToTheManifest) {
  // The folder has to exist first, since std::ofstream does not create one. The image is written
  // only inside "art", so the compile succeeds only if its name is resolved from the manifest's
  // folder rather than the working folder.
  std::filesystem::create_directories("art");
  WritePng("art/a.png", Filled(1, 1, 0x123456));
  WriteText("art/m.json", R"({"actions": [{"name": "x", "direction": 0, "frames": [{"image": "a.png"}]}]})");
  SpriteFile sprite;
  std::string error;
  ASSERT_TRUE(content::CompileSpriteManifest("art/m.json", sprite, error)) << error;
  // No pixelFormat is given and the colour comes back whole; the 5-6-5 rounding of format 0 would
  // have made it 0x103450.
  EXPECT_EQ(sprite.actions[0].frames[0].pixels, std::vector<uint32_t>{0x123456});
}

// Every value of a good manifest replaced in turn by values of every other kind, and the
// manifest cut short at every length: each gives a result or a one-line refusal, never a crash.
TEST(SpriteManifest, DamagedManifestsAreRefusedCleanly) {
  // The size suits both actions below: cell [1, 3] of 2 x 2 pixels lies inside it, and as a
  // direction sheet of two frames it cuts into eight rows of 2 x 2 cells.
  RgbaImage sheet = Filled(4, 16, 0x404040);
  WritePng("s.png", sheet);
  // One action lists its frames and the other uses a direction sheet, so the damage reaches both
  // ways of building an action.
  const nlohmann::json good = nlohmann::json::parse(R"({
    "pixelFormat": 1, "colorKey": "#F800F8", "sheet": "s.png", "cellSize": [2, 2],
    "actions": [
      {"name": "a", "direction": 1, "anchor": [1, 1], "frames": [{"cell": [1, 3], "delay": 9, "translucent": true}]},
      {"name": "b", "directionSheet": "s.png", "frameCount": 2, "walkOffsets": true, "offset": [0, 1]}
    ]})");
  // Besides the wrong kinds, these include numbers out of range (1e30 and the largest unsigned
  // 64-bit value) and lists of one and three entries where a pair is expected.
  const nlohmann::json replacements[] = {nullptr, true, -1, 0, 1.5, 1e30, "x", "", nlohmann::json::array(),
                                         nlohmann::json::object(), {1}, {1, 2, 3}, 18446744073709551615u};
  std::vector<nlohmann::json::json_pointer> pointers;
  // Flattening gives one entry per leaf, keyed by its path, such as "/actions/0/frames/0/cell/1".
  const nlohmann::json leaves = good.flatten();
  // From that example the walk also collects the cell pair, the frame, the frame list, the action
  // and the action list. A container is added once for each leaf below it, so some pointers
  // repeat, and the walk ends before the empty pointer, which would replace the whole document.
  for (const auto& [path, value] : leaves.items()) {
    // Every leaf and every container on its way.
    for (auto pointer = nlohmann::json::json_pointer(path); !pointer.empty(); pointer = pointer.parent_pointer())
      pointers.push_back(pointer);
  }
  // Shared by all the compiles below, so each call starts with whatever the previous one left in
  // them.
  SpriteFile sprite;
  std::string error;
  for (const auto& pointer : pointers) {
    for (const auto& replacement : replacements) {
      // Starting from a new copy keeps the damage to one value at a time.
      nlohmann::json damaged = good;
      damaged[pointer] = replacement;
      SCOPED_TRACE(damaged.dump());
      // Success is allowed because some replacements are still valid, such as 0 for the delay or
      // "x" for a name. The folder "." lets "s.png" be found although the manifest is passed as
      // text.
      if (!content::CompileSpriteManifestText(damaged.dump(), "m.json", ".", sprite, error)) {
        EXPECT_EQ(error.rfind("m.json: ", 0), 0u) << error;
      }
    }
  }
  // The compact dump ends with the closing brace of the object, so any shorter prefix, the empty
  // one included, is incomplete JSON. The loop stops before the full length for that reason.
  const std::string text = good.dump();
  for (size_t length = 0; length < text.size(); ++length) {
    EXPECT_FALSE(content::CompileSpriteManifestText(text.substr(0, length), "m.json", ".", sprite, error));
    EXPECT_EQ(error.rfind("m.json: not valid JSON: ", 0), 0u) << error;
  }
  // The uncut text must compile, which ties the refusals above to the damage and not to the
  // manifest itself.
  ASSERT_TRUE(content::CompileSpriteManifestText(text, "m.json", ".", sprite, error)) << error;
}

TEST(SpriteManifest, DamagedImagesAreRefusedCleanly) {
  RgbaImage image = Filled(7, 5, 0x336699);
  SetPixel(image, 3, 3, 0, 0);
  WritePng("good.png", image);
  const std::vector<uint8_t> good = ReadAll("good.png");
  const std::string manifest = R"({"actions": [{"name": "x", "direction": 0, "frames": [{"image": "d.png"}]}]})";
  for (size_t i = 0; i < good.size(); ++i) {
    // Cut short at this byte, and with this byte flipped.
    for (int variant = 0; variant < 2; ++variant) {
      std::vector<uint8_t> bytes = good;
      // Variant 0 keeps the first i bytes, so i = 0 gives an empty file. Variant 1 keeps the full
      // length, and the XOR with a nonzero value is certain to change the byte.
      if (variant == 0) bytes.resize(i);
      else bytes[i] ^= 0x5A;
      // Truncating drops the tail of the longer file from the previous round, and the temporary
      // stream closes the file before the compile reads it.
      std::ofstream(std::string("d.png"), std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      SpriteFile sprite;
      std::string error;
      if (!Compile(manifest, sprite, error)) {
        // The prefix stops before the field name, so the refusal may name any field of that frame.
        EXPECT_EQ(error.rfind("m.json: actions[0].frames[0].", 0), 0u) << error;
      } else {
        // A damaged file that still reads is held to the frame's own size, not to 7 x 5. The
        // size_t conversion makes the multiplication run in the wider type.
        EXPECT_EQ(sprite.actions[0].frames[0].pixels.size(),
                  size_t{sprite.actions[0].frames[0].width} * sprite.actions[0].frames[0].height);
      }
    }
  }
}

}  // namespace
