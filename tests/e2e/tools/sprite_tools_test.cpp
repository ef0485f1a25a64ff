// spritec, spritedump and spritesheet from PNG images to a sprite file, its structure and
// its picture; and damaged sprite files, which must end in a one-line refusal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/png_image.h"
#include "content/sprite_writer.h"
#include "tests/support/scratch_files.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

using testsupport::EmptyFolder;

void WriteBinary(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 6 x 5 frame of distinct opaque colours with its pixel (2, 1) transparent.
content::RgbaImage FrameA() {
  content::RgbaImage image;
  image.width = 6;
  image.height = 5;
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x)
      image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(40 * x), static_cast<uint8_t>(200 - 30 * y), 90,
                                           static_cast<uint8_t>(x == 2 && y == 1 ? 0 : 255)});
  return image;
}

TEST(SpriteTools, PngsToSpriteFileToDumpAndSheetWritingOnlyWhereTold) {
  const fs::path art = EmptyFolder("art");
  const fs::path out = EmptyFolder("out");
  std::string error;
  ASSERT_TRUE(content::WritePngFile((art / "a.png").string(), FrameA(), error)) << error;
  content::RgbaImage b = FrameA();
  for (size_t i = 3; i < b.rgba.size(); i += 4) b.rgba[i] = 128;
  ASSERT_TRUE(content::WritePngFile((art / "b.png").string(), b, error)) << error;
  std::ofstream(art / "hero.json") << R"({"actions": [{"name": "idle", "direction": 4, "anchor": [3, 4],
      "frames": [{"image": "a.png", "delay": 250}, {"image": "b.png", "translucent": true}]}]})";
  const auto artBefore = Listing(art);

  // spritec, run from the output folder with the manifest elsewhere.
  const ToolRun compiled = RunTool(out, {SPRITEC_PATH, (art / "hero.json").string(), "-o", "hero.spr"});
  ASSERT_EQ(compiled.exitCode, 0) << compiled.err;
  EXPECT_EQ(compiled.out, "isowalk-spritec: wrote hero.spr: 1 action, 2 frames, pixel format 1\n");
  EXPECT_EQ(compiled.err, "");
  EXPECT_EQ(Listing(out), std::set<std::string>{"hero.spr"});
  EXPECT_EQ(Listing(art), artBefore);

  // spritedump on stdout, then into a file.
  const ToolRun dumped = RunTool(out, {SPRITEDUMP_PATH, "hero.spr"});
  ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
  EXPECT_EQ(Listing(out), std::set<std::string>{"hero.spr"});
  const nlohmann::json dump = nlohmann::json::parse(dumped.out, nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << dumped.out;
  EXPECT_EQ(dump["file"], "hero.spr");
  EXPECT_EQ(dump["bytes"], fs::file_size(out / "hero.spr"));
  EXPECT_EQ(dump["pixelFormat"], 1);
  EXPECT_EQ(dump["actionCount"], 1);
  EXPECT_EQ(dump["frameCount"], 2);
  const nlohmann::json& action = dump["actions"][0];
  EXPECT_EQ(action["name"], "idle");
  EXPECT_EQ(action["direction"], 4);
  EXPECT_EQ(action["frames"][0], nlohmann::json::parse(R"({"delay": 250, "colorKey": "#F800F8", "flags": 0,
      "anchor": [3, 4], "offset": [0, 0], "reserved": [0, 0], "width": 6, "height": 5, "pixelBytes": 90,
      "planeBytes": 0, "extraBytes": 0})"));
  EXPECT_EQ(action["frames"][1]["flags"], 1);
  EXPECT_EQ(action["frames"][1]["planeBytes"], 30);
  const ToolRun dumpedToFile = RunTool(out, {SPRITEDUMP_PATH, "hero.spr", "-o", "hero.json"});
  EXPECT_EQ(dumpedToFile.exitCode, 0);
  EXPECT_EQ(dumpedToFile.out, "");
  EXPECT_EQ(ReadFileText(out / "hero.json"), dumped.out);

  // spritesheet: the keyed frame appears exactly, its transparent pixel showing the background.
  const ToolRun drawn = RunTool(out, {SPRITESHEET_PATH, "hero.spr", "-o", "sheet.png", "--background", "#102030"});
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_EQ(drawn.out + drawn.err, "");
  EXPECT_EQ(Listing(out), (std::set<std::string>{"hero.json", "hero.spr", "sheet.png"}));
  content::RgbaImage sheet;
  ASSERT_TRUE(content::ReadPngFile((out / "sheet.png").string(), sheet, error)) << error;
  const content::RgbaImage a = FrameA();
  int found = 0;
  int foundTop = 0;
  for (int32_t top = 0; top + a.height <= sheet.height; ++top)
    for (int32_t left = 0; left + a.width <= sheet.width; ++left) {
      bool same = true;
      for (int32_t y = 0; y < a.height && same; ++y)
        for (int32_t x = 0; x < a.width && same; ++x) {
          const uint32_t want = a.Argb(x, y) >> 24 == 0 ? 0xFF102030u : a.Argb(x, y);
          same = sheet.Argb(left + x, top + y) == want;
        }
      if (same) {
        ++found;
        foundTop = top;
      }
    }
  EXPECT_EQ(found, 1);
  // A label above the frames: light ink somewhere in the rows above it.
  int ink = 0;
  for (int32_t y = 0; y < foundTop; ++y)
    for (int32_t x = 0; x < sheet.width; ++x) ink += sheet.Argb(x, y) == 0xFFF0F0F0u;
  EXPECT_GT(ink, 20);
}

// The dump's exact layout: what holds no object is one line, so a frame reads as a line; the
// tool prints it a frame at a time, so the layout is its own code, not a JSON library's.
TEST(SpriteTools, DumpLayoutKeepsEveryFrameOnOneLine) {
  SpriteFileFrame frame;
  frame.delay = 40;
  frame.colorKey = 0x00FF00;
  frame.anchorX = -3;
  frame.offsetY = 2;
  frame.width = 2;
  frame.height = 1;
  frame.hasPixels = true;
  frame.plane = {9, 9};
  frame.flags = 1;
  SpriteFileFrame bare;
  bare.extra = {1, 2, 3};
  SpriteFile noActions;
  noActions.headerValue = 7;
  SpriteFile mixed;
  mixed.pixelFormat = 0;
  mixed.actions = {{"idle", 2, {}}, {"w\xff", -1, {frame, bare}}};
  const std::string frameLine =
      R"({"delay":40,"colorKey":"#00FF00","flags":1,"anchor":[-3,0],"offset":[0,2],"reserved":[0,0],)"
      R"("width":2,"height":1,"pixelBytes":4,"planeBytes":2,"extraBytes":0})";
  const std::string bareLine =
      R"({"delay":0,"colorKey":"#000000","flags":0,"anchor":[0,0],"offset":[0,0],"reserved":[0,0],)"
      R"("width":0,"height":0,"pixelBytes":0,"planeBytes":0,"extraBytes":3})";
  const struct {
    const char* label;
    SpriteFile sprite;
    std::string text;
  } cases[] = {
      {"no actions: one line", noActions,
       R"({"file":"s.spr","bytes":16,"headerValue":7,"pixelFormat":1,"headerByte":0,"actionCount":0,)"
       R"("frameCount":0,"actions":[]})"
       "\n"},
      {"an action without frames on one line, names not UTF-8 replaced", mixed,
       "{\n  \"file\": \"s.spr\",\n  \"bytes\": " + std::to_string(EncodeSpriteFile(mixed).size()) +
           ",\n  \"headerValue\": 0,\n  \"pixelFormat\": 0,\n  \"headerByte\": 0,\n  \"actionCount\": 2,\n"
           "  \"frameCount\": 2,\n  \"actions\": [\n"
           "    {\"name\":\"idle\",\"direction\":2,\"frameCount\":0,\"frames\":[]},\n"
           "    {\n      \"name\": \"w\xef\xbf\xbd\",\n      \"direction\": -1,\n      \"frameCount\": 2,\n"
           "      \"frames\": [\n        " + frameLine + ",\n        " + bareLine + "\n      ]\n    }\n  ]\n}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path folder = EmptyFolder("layout");
    WriteBinary(folder / "s.spr", EncodeSpriteFile(c.sprite));
    const ToolRun dump = RunTool(folder, {SPRITEDUMP_PATH, "s.spr"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.out, c.text);
    const ToolRun toFile = RunTool(folder, {SPRITEDUMP_PATH, "s.spr", "-o", "s.json"});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(ReadFileText(folder / "s.json"), c.text);
  }
}

TEST(SpriteTools, RefusedManifestWritesNothing) {
  const fs::path folder = EmptyFolder("refused");
  std::ofstream(folder / "m.json") << R"({"actions": [{"name": "x", "direction": 0, "frames": [{"image": "w2.png"}]}]})";
  const ToolRun run = RunTool(folder, {SPRITEC_PATH, "m.json", "-o", "x.spr"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("isowalk-spritec: m.json: actions[0].frames[0].image: cannot read \"w2.png\": ", 0), 0u) << run.err;
  EXPECT_TRUE(IsOneLine(run.err)) << run.err;
  EXPECT_EQ(Listing(folder), std::set<std::string>{"m.json"});
}

TEST(SpriteTools, MissingFilesFoldersAndDevicesAsInputAreRefusedWithOneLine) {
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{SPRITEC_PATH, "gone.json", "-o", "x.spr"}, "isowalk-spritec: gone.json: cannot read: No such file or directory\n"},
      {{SPRITEC_PATH, "folder", "-o", "x.spr"}, "isowalk-spritec: folder: cannot read: Is a directory\n"},
      {{SPRITEDUMP_PATH, "gone.spr"}, "isowalk-spritedump: gone.spr: cannot read: No such file or directory\n"},
      {{SPRITEDUMP_PATH, "folder"}, "isowalk-spritedump: folder: cannot read: Is a directory\n"},
      {{SPRITESHEET_PATH, "gone.spr", "-o", "x.png"}, "isowalk-spritesheet: gone.spr: cannot read: No such file or directory\n"},
      {{SPRITESHEET_PATH, "folder", "-o", "x.png"}, "isowalk-spritesheet: folder: cannot read: Is a directory\n"},
      // A device would otherwise be read without end, and a pipe with no writer waited on.
      {{SPRITEDUMP_PATH, "/dev/zero"}, "isowalk-spritedump: /dev/zero: cannot read: not a regular file\n"},
      {{SPRITEC_PATH, "/dev/zero", "-o", "x.spr"}, "isowalk-spritec: /dev/zero: cannot read: not a regular file\n"},
      {{SPRITEDUMP_PATH, "pipe"}, "isowalk-spritedump: pipe: cannot read: not a regular file\n"},
      {{SPRITEC_PATH, "pipe", "-o", "x.spr"}, "isowalk-spritec: pipe: cannot read: not a regular file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const fs::path folder = EmptyFolder("inputs");
    fs::create_directory(folder / "folder");
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0644), 0);
    const ToolRun run = RunTool(folder, c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"folder", "pipe"}));
  }
}

std::vector<uint8_t> ValidSprite() {
  SpriteFile file;
  SpriteFileFrame frame;
  frame.width = 3;
  frame.height = 2;
  frame.hasPixels = true;
  frame.pixels = {1, 2, 3, 4, 5, 6};
  frame.plane = {9, 9, 9, 9, 9, 9};
  frame.extra = {7};
  file.actions.push_back({"walk", 0, {frame, frame}});
  return EncodeSpriteFile(file);
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(SpriteTools, DumpAndSheetRefuseDamagedFilesWithOneLine) {
  const std::vector<uint8_t> valid = ValidSprite();
  // Offsets: action count at 12, the action at 16 (frame count at 53), the first frame at 57
  // (width at 81, pixel flag at 85, pixels at 89, plane size at 107).
  auto with = [&](size_t at, uint32_t value) {
    auto bytes = valid;
    PutU32(bytes, at, value);
    return bytes;
  };
  auto cut = [&](size_t length) { return std::vector<uint8_t>(valid.begin(), valid.begin() + length); };
  auto wrongMagic = valid;
  wrongMagic[5] = 'X';
  auto badFormat = valid;
  badFormat[10] = 7;

  SpriteFile hugeEmpty;  // a frame claiming 65535 x 65535 pixels but carrying none
  SpriteFileFrame noPixels;
  noPixels.width = 65535;
  noPixels.height = 65535;
  hugeEmpty.actions.push_back({"big", 1, {noPixels}});
  SpriteFile wide;  // real pixels, too wide for a sheet
  SpriteFileFrame wideFrame;
  wideFrame.width = 20000;
  wideFrame.height = 1;
  wideFrame.hasPixels = true;
  wide.actions.push_back({"wide", 0, {wideFrame}});

  const struct {
    const char* label;
    std::vector<uint8_t> bytes;
    int dumpExit;
    int sheetExit;
  } cases[] = {
      {"valid", valid, 0, 0},
      {"empty", {}, 1, 1},
      {"SPRIT", {'S', 'P', 'R', 'I', 'T'}, 1, 1},
      {"wrong magic", wrongMagic, 1, 1},
      {"pixel format 7", badFormat, 1, 1},
      {"cut in the header", cut(14), 1, 1},
      {"cut in the action", cut(40), 1, 1},
      {"cut in a frame", cut(70), 1, 1},
      {"cut in the pixels", cut(95), 1, 1},
      {"cut one short", cut(valid.size() - 1), 1, 1},
      {"huge action count", with(12, 0x7FFFFFFF), 1, 1},
      {"negative action count", with(12, 0xFFFFFFFF), 1, 1},
      {"huge frame count", with(53, 0x7FFFFFFF), 1, 1},
      {"negative frame count", with(53, 0x80000000), 1, 1},
      {"huge plane", with(107, 0x7FFFFFF0), 1, 1},
      {"frame without pixels", EncodeSpriteFile(hugeEmpty), 0, 0},
      {"frame wider than a sheet", EncodeSpriteFile(wide), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path folder = EmptyFolder("damaged");
    WriteBinary(folder / "bad.spr", c.bytes);
    const ToolRun dump = RunTool(folder, {SPRITEDUMP_PATH, "bad.spr"});
    const ToolRun sheet = RunTool(folder, {SPRITESHEET_PATH, "bad.spr", "-o", "sheet.png"});
    ASSERT_TRUE(dump.exited && sheet.exited);
    EXPECT_EQ(dump.exitCode, c.dumpExit) << dump.err;
    EXPECT_EQ(sheet.exitCode, c.sheetExit) << sheet.err;
    if (c.dumpExit != 0) {
      EXPECT_EQ(dump.err.rfind("isowalk-spritedump: bad.spr: ", 0), 0u) << dump.err;
      EXPECT_TRUE(IsOneLine(dump.err)) << dump.err;
      EXPECT_EQ(dump.out, "");
    } else {
      EXPECT_FALSE(nlohmann::json::parse(dump.out, nullptr, false).is_discarded());
    }
    if (c.sheetExit != 0) {
      EXPECT_EQ(sheet.err.rfind("isowalk-spritesheet: bad.spr: ", 0), 0u) << sheet.err;
      EXPECT_TRUE(IsOneLine(sheet.err)) << sheet.err;
    }
    // No ErrLog.txt, and a sheet only when it was drawn.
    std::set<std::string> expected = {"bad.spr"};
    if (c.sheetExit == 0) expected.insert("sheet.png");
    EXPECT_EQ(Listing(folder), expected);
  }
}

}  // namespace
