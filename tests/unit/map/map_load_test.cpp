#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/map_writer.h"
#include "hosts/memory/memory_host.h"
#include "map/map.h"
#include "map/map_file_extent.h"
#include "platform/host.h"

namespace {

class MapLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshHost(); }

  // A new host with no recorded message boxes, for each case of a table.
  void FreshHost() {
    platform::ResetPlatform();
    host_ = std::make_unique<platform::MemoryHost>();
    platform::SetHost(host_.get());
  }

  static void WriteBytes(const std::vector<uint8_t>& bytes, const char* name = "test.map") {
    FILE* file = std::fopen(name, "wb");
    ASSERT_NE(file, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  // Adds a sprite list entry for `spriteId` (no file is needed to look ids up).
  void AddSprite(int32_t spriteId) {
    SpriteListEntry entry;
    entry.fileName = std::make_unique<char[]>(8);
    std::strcpy(entry.fileName.get(), "none");
    entry.spriteId = spriteId;
    map_.Sprites().Append(std::move(entry));
  }

  void ExpectWrongMapFileBox() {
    ASSERT_EQ(host_->MessageBoxes().size(), 1u);
    EXPECT_EQ(host_->MessageBoxes()[0].first, "Error");
    EXPECT_EQ(host_->MessageBoxes()[0].second, "Wrong map file.");
  }

  void ExpectEmpty() const {
    EXPECT_EQ(map_.Width(), 0);
    EXPECT_EQ(map_.Height(), 0);
    EXPECT_TRUE(map_.Tiles().empty());
    EXPECT_TRUE(map_.StaticObjects().empty());
    EXPECT_EQ(map_.StaticCount(), 0);
    EXPECT_TRUE(map_.Objects().empty());
  }

  std::unique_ptr<platform::MemoryHost> host_;
  Map map_;
};

MapFile SmallestMap() {
  MapFile file;
  file.width = 1;
  file.height = 1;
  file.tiles.resize(1);
  return file;
}

TEST_F(MapLoadTest, SmallestValidFileLoadsOneTileAndNoObjects) {
  MapFile file = SmallestMap();
  file.headerValue = 0xA1B2C3D4;
  std::vector<uint8_t> bytes = EncodeMapFile(file);
  ASSERT_EQ(bytes.size(), 26u);
  WriteBytes(bytes);

  ASSERT_TRUE(map_.Load("test.map"));
  EXPECT_EQ(map_.HeaderValue(), 0xA1B2C3D4u);
  EXPECT_EQ(map_.Width(), 1);
  EXPECT_EQ(map_.Height(), 1);
  ASSERT_EQ(map_.Tiles().size(), 1u);
  ASSERT_EQ(map_.Tiles()[0].size(), 1u);
  EXPECT_EQ(map_.TileAt(0, 0).extraBytes, 0u);
  EXPECT_EQ(map_.TileAt(0, 0).extra, nullptr);
  EXPECT_EQ(map_.StaticCount(), 0);
  EXPECT_TRUE(map_.Objects().empty());
  EXPECT_TRUE(host_->MessageBoxes().empty());
}

TEST_F(MapLoadTest, TileRecordsWithAndWithoutExtraBlocks) {
  MapFile file;
  file.width = 2;
  file.height = 2;
  file.tiles = {{0, 0x1234, {}}, {3, 7, {1, 2, 3, 4, 5}}, {1, 0, {}}, {0, 0, {9}}};
  std::vector<uint8_t> bytes = EncodeMapFile(file);
  // Header 11, tiles 7 + 12 + 7 + 8, two counts.
  ASSERT_EQ(bytes.size(), 11u + 7 + 12 + 7 + 8 + 8);
  WriteBytes(bytes);

  ASSERT_TRUE(map_.Load("test.map"));
  // Row 0 first, column 0 first: tiles[y][x].
  EXPECT_EQ(map_.TileAt(0, 0).reserved, 0x1234);
  EXPECT_EQ(map_.TileAt(1, 0).blocked, 3);
  EXPECT_EQ(map_.TileAt(1, 0).reserved, 7);
  ASSERT_EQ(map_.TileAt(1, 0).extraBytes, 5u);
  EXPECT_EQ(std::vector<uint8_t>(map_.TileAt(1, 0).extra.get(), map_.TileAt(1, 0).extra.get() + 5),
            (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(map_.TileAt(0, 1).blocked, 1);
  EXPECT_EQ(map_.TileAt(0, 1).extra, nullptr);
  ASSERT_EQ(map_.TileAt(1, 1).extraBytes, 1u);
  EXPECT_EQ(map_.TileAt(1, 1).extra[0], 9);
}

TEST_F(MapLoadTest, ObjectsKeepFileOrderAndUnknownSpriteIdsBecomeMinusOne) {
  AddSprite(7);
  AddSprite(2);
  AddSprite(7);
  MapFile file = SmallestMap();
  file.statics = {{1, 2, 3, 2, "ground", 4}, {-5, 6, 0, 99, "nothing", 1}};
  // Deliberately not in depth order: the loader must not sort.
  file.dynamics = {{9, 9, 8, 10, 1, 7, "tree", 0}, {0, 0, 0, 0, 0, 2, "rock", 1},
                   {5, 1, 5, 1, -2, 42, "gone", 3}};
  WriteBytes(EncodeMapFile(file));

  ASSERT_TRUE(map_.Load("test.map"));
  ASSERT_EQ(map_.StaticCount(), 2);
  const StaticObject& first = map_.StaticObjects()[0];
  EXPECT_EQ(first.x, 1);
  EXPECT_EQ(first.y, 2);
  EXPECT_EQ(first.z, 3);
  EXPECT_EQ(first.spriteIndex, 1);
  EXPECT_STREQ(first.actionName, "ground");
  EXPECT_EQ(first.directionKey, 4);
  EXPECT_EQ(map_.StaticObjects()[1].x, -5);
  EXPECT_EQ(map_.StaticObjects()[1].spriteIndex, -1);

  std::vector<std::string> names;
  std::vector<int32_t> indices;
  for (const DynamicObject& object : map_.Objects()) {
    names.push_back(object.actionName);
    indices.push_back(object.spriteIndex);
    EXPECT_EQ(object.animation, nullptr);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"tree", "rock", "gone"}));
  // The first entry with an id wins.
  EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, -1}));
  const DynamicObject& tree = map_.Objects().front();
  EXPECT_EQ(tree.x2, 8);
  EXPECT_EQ(tree.y2, 10);
  EXPECT_EQ(tree.z, 1);
}

TEST_F(MapLoadTest, NegativeCountsLoadNoRecords) {
  std::vector<uint8_t> bytes = EncodeMapFile(SmallestMap());
  // The two counts are the last eight bytes.
  for (size_t i = bytes.size() - 8; i < bytes.size(); ++i) bytes[i] = 0xFF;
  WriteBytes(bytes);
  ASSERT_TRUE(map_.Load("test.map"));
  EXPECT_EQ(map_.StaticCount(), 0);
  EXPECT_TRUE(map_.Objects().empty());
}

TEST_F(MapLoadTest, BytesAfterTheLastRecordAreIgnored) {
  std::vector<uint8_t> bytes = EncodeMapFile(SmallestMap());
  bytes.insert(bytes.end(), {1, 2, 3});
  WriteBytes(bytes);
  EXPECT_TRUE(map_.Load("test.map"));
  EXPECT_TRUE(host_->MessageBoxes().empty());
}

TEST_F(MapLoadTest, ClearReleasesEverythingAndLeavesNoGridBehind) {
  AddSprite(3);
  MapFile file;
  file.width = 2;
  file.height = 1;
  file.tiles = {{0, 0, {7, 7}}, {0, 0, {}}};
  file.statics = {{1, 0, 0, 3, "grass", 0}};
  file.dynamics = {{0, 0, 0, 0, 0, 3, "tree", 0}};
  WriteBytes(EncodeMapFile(file));
  ASSERT_TRUE(map_.Load("test.map"));
  ASSERT_TRUE(map_.IsWalkable(0, 0, 1, 0));

  map_.Clear();
  ExpectEmpty();
  // Nothing indexes the released grid.
  EXPECT_FALSE(map_.IsWalkable(0, 0, 1, 0));
  EXPECT_FALSE(map_.IsWalkable(0, 0, 0, 0));
}

TEST_F(MapLoadTest, MissingFileFailsWithoutAMessage) {
  EXPECT_FALSE(map_.Load("absent.map"));
  EXPECT_TRUE(host_->MessageBoxes().empty());
  ExpectEmpty();
}

// Only a regular file is a map file: a folder or a device counts as missing, without a message
// box, and each failure leaves one line in ErrLog.txt naming the file and the working folder.
TEST_F(MapLoadTest, WhatIsNotARegularFileCountsAsMissingAndIsLogged) {
  std::filesystem::remove("ErrLog.txt");
  std::filesystem::create_directory("folder.map");
  const std::string folder = std::filesystem::current_path().string();
  const char* names[] = {"absent.map", "folder.map", ".", "/dev/zero"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(map_.Load(name));
    EXPECT_TRUE(host_->MessageBoxes().empty());
    ExpectEmpty();
  }
  std::ifstream log("ErrLog.txt");
  for (const char* name : names) {
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_EQ(line, std::string("Cannot read \"") + name + "\" in the working folder \"" + folder + "\".");
  }
}

TEST_F(MapLoadTest, WrongMagicShowsTheMessageAndLeavesTheMapEmpty) {
  std::vector<uint8_t> maq = EncodeMapFile(SmallestMap());
  maq[2] = 'Q';
  std::vector<uint8_t> lowerCase = EncodeMapFile(SmallestMap());
  lowerCase[0] = 'm';
  for (const std::vector<uint8_t>& bytes : {maq, lowerCase, std::vector<uint8_t>{'M', 'A'},
                                            std::vector<uint8_t>{}}) {
    FreshHost();
    WriteBytes(bytes);
    Map map;
    EXPECT_FALSE(map.Load("test.map"));
    ExpectWrongMapFileBox();
    EXPECT_TRUE(map.Tiles().empty());
    EXPECT_TRUE(map.Objects().empty());
  }
}

// Files that promise more than they hold are refused like a wrong magic, and the map stays
// as it was: nothing is read past the end or allocated beyond what the file backs.
TEST_F(MapLoadTest, MalformedFilesAreRefused) {
  MapFile file;
  file.width = 2;
  file.height = 1;
  file.tiles = {{0, 0, {7, 7}}, {1, 0, {}}};
  file.statics = {{1, 1, 0, 3, "grass", 0}};
  file.dynamics = {{1, 1, 1, 1, 0, 3, "tree", 0}};
  const std::vector<uint8_t> valid = EncodeMapFile(file);
  const size_t staticCountAt = 11 + 9 + 7;
  const size_t dynamicCountAt = staticCountAt + 4 + 47;

  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Every truncation after the magic.
  for (size_t length = 3; length < valid.size(); ++length)
    cases.push_back({"truncated at " + std::to_string(length),
                     std::vector<uint8_t>(valid.begin(), valid.begin() + length)});
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> copy = valid;
    std::copy(bytes.begin(), bytes.end(), copy.begin() + at);
    return copy;
  };
  cases.push_back({"grid larger than the file", patched(7, {0xFF, 0xFF, 0xFF, 0xFF})});
  cases.push_back({"extra block larger than the file", patched(14, {0xFF, 0xFF, 0xFF, 0x7F})});
  cases.push_back({"static count too large", patched(staticCountAt, {3, 0, 0, 0})});
  cases.push_back({"dynamic count too large", patched(dynamicCountAt, {0xFF, 0xFF, 0xFF, 0x7F})});
  {
    std::vector<uint8_t> bytes = valid;
    for (size_t i = 0; i < 33; ++i) bytes[staticCountAt + 4 + 10 + i] = 'a';
    cases.push_back({"static action name without a terminator", bytes});
  }
  {
    std::vector<uint8_t> bytes = valid;
    for (size_t i = 0; i < 33; ++i) bytes[dynamicCountAt + 4 + 14 + i] = 'b';
    cases.push_back({"dynamic action name without a terminator", bytes});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshHost();
    WriteBytes(c.bytes);
    Map map;
    EXPECT_FALSE(map.Load("test.map"));
    EXPECT_TRUE(map.Tiles().empty());
    EXPECT_TRUE(map.StaticObjects().empty());
    EXPECT_TRUE(map.Objects().empty());
    ASSERT_EQ(host_->MessageBoxes().size(), 1u);
    EXPECT_EQ(host_->MessageBoxes()[0].second, "Wrong map file.");
  }
  // The unpatched file itself is fine.
  FreshHost();
  WriteBytes(valid);
  EXPECT_TRUE(map_.Load("test.map"));
}

// A map is read as far as its records reach, and room for an extension block after them: what
// follows is left unread and said in one line on stderr (an extension block that fits its
// room is not). The 3 GiB tail is sparse: read whole it would take seconds and gigabytes.
TEST_F(MapLoadTest, AMapIsReadAsFarAsItsRecordsReach) {
  MapFile file;
  file.width = 2;
  file.height = 2;
  file.tiles = {{0, 0, {}}, {3, 7, {1, 2, 3, 4, 5}}, {1, 0, {}}, {0, 0, std::vector<uint8_t>(70000, 9)}};
  file.statics = {{1, 1, 0, 3, "grass", 0}};
  file.dynamics = {{1, 1, 1, 1, 0, 3, "tree", 0}};
  const std::vector<uint8_t> map = EncodeMapFile(file);

  // The extent agrees with the decoder, whether the bytes come at once or a few at a time.
  for (const size_t step : {map.size(), size_t{1}, size_t{4096}}) {
    MapFileExtent extent;
    size_t have = 0;
    for (;;) {
      const uint64_t wanted = extent.Wanted(map.data(), have);
      if (wanted <= have) break;
      have = std::min<size_t>(map.size(), std::max<uint64_t>(wanted, have + step));
      if (extent.Known()) break;
    }
    EXPECT_TRUE(extent.Known()) << step;
    EXPECT_EQ(extent.End(), map.size()) << step;
  }

  auto withTail = [&](const std::string& tail) {
    std::vector<uint8_t> bytes = map;
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t sparseSize;  // 0: the bytes as they are
    bool warned;
  } cases[] = {
      {"nothing after it", map, 0, false},
      {"an extension block", withTail("MAPX" + std::string(100, '\1')), 0, false},
      {"three stray bytes", withTail("abc"), 0, true},
      {"an extension block past its room", withTail("MAPX" + std::string(2 << 20, '\0')), 0, true},
      {"3 GiB after it", map, uint64_t{3} << 30, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshHost();
    WriteBytes(c.bytes);
    if (c.sparseSize != 0) std::filesystem::resize_file("test.map", c.sparseSize);
    Map loaded;
    SpriteListEntry entry;
    entry.spriteId = 3;
    loaded.Sprites().Append(std::move(entry));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loaded.Load("test.map"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("bytes after the map's objects") != std::string::npos, c.warned) << said;
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(loaded.TileAt(1, 1).extraBytes, 70000u);
    EXPECT_EQ(loaded.Objects().size(), 1u);
    EXPECT_TRUE(host_->MessageBoxes().empty());
  }
  std::filesystem::remove("test.map");
}

// Objects whose sprite id the list lacks stay in the map undrawn; one line says how many.
TEST_F(MapLoadTest, ObjectsWithoutTheirSpriteAreSaidInOneLine) {
  AddSprite(3);
  MapFile file = SmallestMap();
  file.statics = {{0, 0, 0, 3, "grass", 0}, {0, 0, 0, 4, "grass", 0}, {0, 0, 0, 5, "grass", 0}};
  WriteBytes(EncodeMapFile(file));
  testing::internal::CaptureStderr();
  ASSERT_TRUE(map_.Load("test.map"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "test.map: 2 objects name a sprite id the sprite list lacks; they are not drawn\n");
}

}  // namespace
