// The map file's extension block (map/map_file.h): the start tile and the looping objects
// written, read back by the tools' reader and the client's Map::Parse, and every other kind of
// trailing bytes read exactly as before the block existed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "content/byte_writer.h"
#include "content/map_reader.h"
#include "content/map_writer.h"
#include "content/sprite_writer.h"
#include "map/map.h"
#include "sprite/frame_globals.h"

namespace {

// A 4 x 3 grid with three dynamic objects.
MapFile Sample() {
  MapFile map;
  map.width = 4;
  map.height = 3;
  map.tiles.resize(12);
  map.statics = {{0, 0, 0, 5, "ground", 0}};
  map.dynamics = {{1, 1, 1, 1, 0, 5, "a", 0}, {2, 1, 2, 1, 0, 5, "b", 0}, {3, 2, 3, 2, 0, 5, "c", 0}};
  return map;
}

std::vector<uint8_t> Section(const std::string& tag, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out(tag.begin(), tag.end());
  content::PutU32(out, static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::vector<uint8_t> StartPayload(int16_t x, int16_t y) {
  std::vector<uint8_t> out;
  content::PutI16(out, x);
  content::PutI16(out, y);
  return out;
}

std::vector<uint8_t> LoopPayload(const std::vector<uint32_t>& indices) {
  std::vector<uint8_t> out;
  content::PutU32(out, static_cast<uint32_t>(indices.size()));
  for (uint32_t index : indices) content::PutU32(out, index);
  return out;
}

// The sample's bytes followed by `trailer`.
std::vector<uint8_t> WithTrailer(const std::vector<uint8_t>& trailer) {
  std::vector<uint8_t> bytes = EncodeMapFile(Sample());
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return bytes;
}

std::vector<uint8_t> Block(std::initializer_list<std::vector<uint8_t>> sections) {
  std::vector<uint8_t> out = {'M', 'A', 'P', 'X'};
  for (const auto& section : sections) out.insert(out.end(), section.begin(), section.end());
  return out;
}

// The start Map::Parse gives and which dynamic objects (by file order) got a clock.
struct Parsed {
  bool ok = false;
  TilePosition start{0, 0};
  std::vector<int> clocked;
};

Parsed ClientParse(const std::vector<uint8_t>& bytes) {
  Map map;
  Parsed parsed;
  parsed.ok = map.Parse(bytes.data(), bytes.size());
  parsed.start = map.StartTile();
  int index = 0;
  for (const DynamicObject& object : map.Objects()) {
    if (object.animation != nullptr) {
      EXPECT_TRUE(object.animation->looping);
      EXPECT_TRUE(object.animation->running);
      parsed.clocked.push_back(index);
    }
    ++index;
  }
  return parsed;
}

TEST(MapExtension, WithoutStartOrLoopingTheFileIsWhatItAlwaysWas) {
  const std::vector<uint8_t> plain = EncodeMapFile(Sample());
  // No block: the dynamic section's end is the file's end.
  EXPECT_EQ(plain.size(), 11 + 12 * 7 + 4 + 47 + 4 + 3 * 51u);
  MapFile read;
  MapFileReport report;
  ASSERT_TRUE(DecodeMapFile(plain, read, report)) << report.error;
  EXPECT_FALSE(report.extension);
  EXPECT_FALSE(read.hasStart);
  EXPECT_EQ(EncodeMapFile(read), plain);
  const Parsed parsed = ClientParse(plain);
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.start.x, kStartTile.x);
  EXPECT_EQ(parsed.start.y, kStartTile.y);
  EXPECT_TRUE(parsed.clocked.empty());
}

TEST(MapExtension, StartAndLoopingRoundTripThroughTheWriterAndBothReaders) {
  struct Case {
    const char* name;
    bool hasStart;
    int16_t x, y;
    std::vector<uint32_t> looping;
    std::vector<MapFileOtherSection> others;
  } cases[] = {
      {"start only", true, 2, 1, {}, {}},
      {"looping only", false, 0, 0, {0, 2}, {}},
      {"both, and a section of a later version", true, 3, 2, {1}, {{"ZZZZ", {1, 2, 3}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapFile map = Sample();
    map.hasStart = c.hasStart;
    map.startX = c.x;
    map.startY = c.y;
    map.looping = c.looping;
    map.otherSections = c.others;
    const std::vector<uint8_t> bytes = EncodeMapFile(map);
    MapFile read;
    MapFileReport report;
    ASSERT_TRUE(DecodeMapFile(bytes, read, report)) << report.error;
    EXPECT_TRUE(report.extension);
    EXPECT_EQ(read.hasStart, c.hasStart);
    EXPECT_EQ(read.startX, c.x);
    EXPECT_EQ(read.startY, c.y);
    EXPECT_EQ(read.looping, c.looping);
    ASSERT_EQ(read.otherSections.size(), c.others.size());
    EXPECT_EQ(EncodeMapFile(read), bytes);
    const Parsed parsed = ClientParse(bytes);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.start.x, c.hasStart ? c.x : kStartTile.x);
    EXPECT_EQ(parsed.start.y, c.hasStart ? c.y : kStartTile.y);
    EXPECT_EQ(parsed.clocked, std::vector<int>(c.looping.begin(), c.looping.end()));
  }
}

TEST(MapExtension, TrailingBytesThatAreNotExactlyOneBlockAreIgnoredAsBefore) {
  std::vector<uint8_t> huge = Block({Section("ZZZZ", std::vector<uint8_t>(kMapExtensionMaxBytes, 0)),
                                     Section("STRT", StartPayload(1, 1))});
  std::vector<uint8_t> cutHeader = Block({Section("STRT", StartPayload(1, 1))});
  cutHeader.insert(cutHeader.end(), {'L', 'O', 'O'});
  std::vector<uint8_t> pastTheEnd = Block({Section("STRT", StartPayload(1, 1))});
  pastTheEnd.insert(pastTheEnd.end(), {'Z', 'Z', 'Z', 'Z', 9, 0, 0, 0, 1});
  struct Case {
    const char* name;
    std::vector<uint8_t> trailer;
    bool looksLikeABlock;
  } cases[] = {
      {"stray bytes", {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}, false},
      {"a block's magic cut short", {'M', 'A', 'P'}, false},
      {"a start behind stray bytes", [] {
         std::vector<uint8_t> t = {0};
         const auto b = Block({Section("STRT", StartPayload(1, 1))});
         t.insert(t.end(), b.begin(), b.end());
         return t;
       }(), false},
      {"a section header cut short", cutHeader, true},
      {"a section running past the end", pastTheEnd, true},
      {"a block over the size limit", huge, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = WithTrailer(c.trailer);
    MapFile read;
    MapFileReport report;
    ASSERT_TRUE(DecodeMapFile(bytes, read, report)) << report.error;
    EXPECT_EQ(report.trailingBytes, c.trailer.size());
    EXPECT_FALSE(report.extension);
    EXPECT_EQ(report.extensionIgnored.empty(), !c.looksLikeABlock) << report.extensionIgnored;
    EXPECT_FALSE(read.hasStart);
    // Read back, the trailer is gone and the rest is the same.
    EXPECT_EQ(EncodeMapFile(read), EncodeMapFile(Sample()));
    const Parsed parsed = ClientParse(bytes);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.start.x, kStartTile.x);
    EXPECT_EQ(parsed.start.y, kStartTile.y);
    EXPECT_TRUE(parsed.clocked.empty());
  }
}

TEST(MapExtension, TheClientTakesAStartInTheGridAndLoopIndicesThatNameObjects) {
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    TilePosition start;
    std::vector<int> clocked;
  } cases[] = {
      {"an empty block", Block({}), kStartTile, {}},
      {"the grid's far corner", Block({Section("STRT", StartPayload(3, 2))}), {3, 2}, {}},
      {"x past the grid", Block({Section("STRT", StartPayload(4, 0))}), kStartTile, {}},
      {"y past the grid", Block({Section("STRT", StartPayload(0, 3))}), kStartTile, {}},
      {"negative", Block({Section("STRT", StartPayload(-1, 0))}), kStartTile, {}},
      {"a start of 3 bytes", Block({Section("STRT", {1, 0, 1})}), kStartTile, {}},
      {"an unknown section before it", Block({Section("ABCD", {}), Section("STRT", StartPayload(1, 2))}), {1, 2}, {}},
      {"two starts: the later", Block({Section("STRT", StartPayload(1, 2)), Section("STRT", StartPayload(2, 0))}),
       {2, 0},
       {}},
      {"indices past the objects, repeats", Block({Section("LOOP", LoopPayload({2, 3, 2, 0, 0xFFFFFFFF}))}), kStartTile,
       {0, 2}},
      {"a loop whose count disagrees with its length", Block({Section("LOOP", [] {
         std::vector<uint8_t> payload = LoopPayload({1});
         payload.push_back(0);
         return payload;
       }())}),
       kStartTile,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Parsed parsed = ClientParse(WithTrailer(c.block));
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.start.x, c.start.x);
    EXPECT_EQ(parsed.start.y, c.start.y);
    EXPECT_EQ(parsed.clocked, c.clocked);
  }
}

// A one-pixel frame on its drawing point.
SpriteFileFrame Dot(uint32_t color, int32_t delay) {
  SpriteFileFrame frame;
  frame.delay = delay;
  frame.width = 1;
  frame.height = 1;
  frame.hasPixels = true;
  frame.pixels = {color};
  frame.colorKey = 0xFF00FF;
  return frame;
}

// The colour each of the two objects shows, drawn around (36, 9): the first on (36, 9), the
// second on (37, 9).
std::pair<uint32_t, uint32_t> Shown(Map& map) {
  std::vector<uint32_t> pixels(640 * 480, 0);
  SurfaceBuffer buffer{reinterpret_cast<uint8_t*>(pixels.data()),
                       reinterpret_cast<uint8_t*>(pixels.data() + pixels.size()), 640 * 4, 480, 640, 32};
  map.Draw(buffer, 320, 240);
  return {pixels[240 * 640 + 320], pixels[250 * 640 + 340]};
}

// Lists "anim.spr" as sprite 5 in `map`'s sprite list.
void ListAnimSprite(Map& map) {
  SpriteListEntry entry;
  entry.fileName = std::make_unique<char[]>(9);
  std::strcpy(entry.fileName.get(), "anim.spr");
  entry.spriteId = 5;
  map.Sprites().Append(std::move(entry));
}

TEST(MapExtension, ALoopingObjectCyclesItsFramesWithTheirDelaysAndTheOthersStayStill) {
  SpriteFile sprite;
  sprite.actions.push_back({"tile", 0, {Dot(0x000001, 100), Dot(0x000002, 50), Dot(0x000003, 100)}});
  ASSERT_TRUE(WriteSpriteFile("anim.spr", sprite));
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "the first object marked" : "nothing marked");
    Map map;
    ListAnimSprite(map);
    MapFile file;
    file.width = 40;
    file.height = 12;
    file.dynamics = {{36, 9, 36, 9, 0, 5, "tile", 0}, {37, 9, 37, 9, 0, 5, "tile", 0}};
    if (marked) file.looping = {0};
    const std::vector<uint8_t> bytes = EncodeMapFile(file);
    g_frameTime = 1000;
    ASSERT_TRUE(map.Parse(bytes.data(), bytes.size()));
    map.SetCamera(MapCamera{36, 9, 0, 0});
    // (tick, the first object's colour): each frame lasts its delay, counted from when the
    // one before it was due (1100, 1150, 1250, 1350) however late the loop noticed, and the
    // run wraps.
    const std::pair<uint32_t, uint32_t> steps[] = {{1000, 1}, {1100, 1}, {1101, 2}, {1150, 2}, {1152, 3},
                                                  {1250, 3}, {1251, 1}, {1350, 1}, {1351, 2}};
    for (const auto& [tick, colour] : steps) {
      SCOPED_TRACE(testing::Message() << "tick " << tick);
      g_frameTime = tick;
      map.AdvanceClocks();
      const auto [first, second] = Shown(map);
      EXPECT_EQ(first, marked ? colour : 1u);
      EXPECT_EQ(second, 1u);
    }
  }
}

// Objects out of view are passed over by the draw index, but their clocks run all the same:
// brought into view, a far object shows the frame the near one does.
TEST(MapExtension, LoopingObjectsOutOfViewKeepTimeWithTheOthers) {
  SpriteFile sprite;
  sprite.actions.push_back({"tile", 0, {Dot(0x000001, 100), Dot(0x000002, 100), Dot(0x000003, 100)}});
  ASSERT_TRUE(WriteSpriteFile("anim.spr", sprite));
  Map map;
  ListAnimSprite(map);
  MapFile file;
  file.width = 40;
  file.height = 12;
  // The second one far away: 200 tiles to the right of the first.
  file.dynamics = {{36, 9, 36, 9, 0, 5, "tile", 0}, {136, 109, 136, 109, 0, 5, "tile", 0}};
  file.looping = {0, 1};
  const std::vector<uint8_t> bytes = EncodeMapFile(file);
  g_frameTime = 5000;
  ASSERT_TRUE(map.Parse(bytes.data(), bytes.size()));
  map.SetCamera(MapCamera{36, 9, 0, 0});
  // The sprite loaded before the first frame: that frame already draws through the index,
  // which never visits the far object.
  ASSERT_NE(map.Sprites().Get(0), nullptr);
  for (uint32_t tick = 5000; tick <= 5250; tick += 10) {
    g_frameTime = tick;
    map.AdvanceClocks();
    Shown(map);
  }
  // Frames last 100 ms from 5000: at 5250 the third frame shows.
  EXPECT_EQ(Shown(map).first, 3u);
  map.SetCamera(MapCamera{136, 109, 0, 0});
  EXPECT_EQ(Shown(map).first, 3u);
}

}  // namespace

// A reload swaps a freshly loaded map in and frees the old one: the looping objects' clocks,
// the file's start and a new revision go with the swap, so the swapped-in objects never point
// at the freed map's clocks (the sanitizers see it) and the frame is drawn anew.
TEST(MapExtension, SwappingMapsTakesTheClocksAndTheStartAlong) {
  SpriteFile sprite;
  sprite.actions.push_back({"tile", 0, {Dot(0x000001, 100), Dot(0x000002, 100)}});
  ASSERT_TRUE(WriteSpriteFile("anim.spr", sprite));
  Map live;
  const uint64_t before = live.Revision();
  {
    Map loaded;
    ListAnimSprite(loaded);
    MapFile file;
    file.width = 40;
    file.height = 12;
    file.dynamics = {{36, 9, 36, 9, 0, 5, "tile", 0}, {37, 9, 37, 9, 0, 5, "tile", 0}};
    file.looping = {0};
    file.hasStart = true;
    file.startX = 3;
    file.startY = 4;
    const std::vector<uint8_t> bytes = EncodeMapFile(file);
    g_frameTime = 1000;
    ASSERT_TRUE(loaded.Parse(bytes.data(), bytes.size()));
    live.Swap(loaded);
    EXPECT_GT(live.Revision(), before);
  }
  EXPECT_EQ(live.StartTile().x, 3);
  EXPECT_EQ(live.StartTile().y, 4);
  live.SetCamera(MapCamera{36, 9, 0, 0});
  g_frameTime = 1000;
  live.AdvanceClocks();
  EXPECT_EQ(Shown(live).first, 1u);
  g_frameTime = 1101;
  live.AdvanceClocks();
  EXPECT_EQ(Shown(live).first, 2u);
}
