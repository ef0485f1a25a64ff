#include "sprite/sprite_list.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/sprite_writer.h"
#include "sprite/frame_globals.h"
#include "sprite/sprite_list_parser.h"
#include "tests/unit/sprite/test_files.h"

namespace {

struct ListCase {
  const char* label;
  std::string text;
  std::vector<std::pair<int32_t, std::string>> entries;  // id and file name, in order
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.label; }

class SpriteListFileTest : public testing::TestWithParam<ListCase> {};

TEST_P(SpriteListFileTest, ReadsEntriesInOrder) {
  const ListCase& c = GetParam();
  WriteText("SpriteList.txt", c.text);
  SpriteList list;
  ASSERT_TRUE(list.Load("SpriteList.txt"));
  ASSERT_EQ(list.Count(), static_cast<int32_t>(c.entries.size()));
  for (int32_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Entry(i).spriteId, c.entries[i].first) << i;
    ASSERT_NE(list.Entry(i).fileName, nullptr);
    EXPECT_EQ(std::string(list.Entry(i).fileName.get()), c.entries[i].second) << i;
    EXPECT_EQ(list.Entry(i).sprite, nullptr);
    EXPECT_EQ(list.Entry(i).useCount, 0);
  }
}

const std::string kLongName(1500, 'n');

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteListFileTest,
    testing::Values(
        ListCase{"CountOnly", "0\n", {}},
        ListCase{"Empty", "", {}},
        ListCase{"NegativeCount", "-4 1 a.spr", {}},
        ListCase{"TwoEntries", "2\n1 a.spr\n-7\tb.spr\n", {{1, "a.spr"}, {-7, "b.spr"}}},
        ListCase{"ShortFile", "3\n1 a.spr\n2 b.spr\n", {{1, "a.spr"}, {2, "b.spr"}, {0, ""}}},
        ListCase{"IdWithoutName", "2 1 a.spr 9", {{1, "a.spr"}, {9, ""}}},
        ListCase{"FewerThanTheFile", "1 1 a.spr 2 b.spr", {{1, "a.spr"}}},
        // The name is cut at 1023 characters and the rest of its token is not read as fields.
        ListCase{"LongName", "2 5 " + kLongName + " 6 next.spr",
                 {{5, std::string(1023, 'n')}, {6, "next.spr"}}},
        // An id that is no number leaves 0 and the field is read as the name.
        ListCase{"FieldThatIsNoNumber", "2 x.spr 5 y.spr", {{0, "x.spr"}, {5, "y.spr"}}},
        ListCase{"NumbersBeyond32Bits", "2 99999999999 a -99999999999 b",
                 {{2147483647, "a"}, {-2147483647 - 1, "b"}}},
        ListCase{"SignedNumbers", "+2 +3 a -0 b", {{3, "a"}, {0, "b"}}},
        ListCase{"NameEndsAtAZeroByte", std::string("1 4 ab\0cd 9 z", 13), {{4, "ab"}}},
        ListCase{"AnyBlankSeparates", "2\r\n1\va\f2\tb", {{1, "a"}, {2, "b"}}}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.label; });

TEST(SpriteList, MissingFileFailsAndKeepsTheList) {
  std::remove("SpriteList.txt");
  SpriteList list;
  SpriteListEntry entry;
  entry.spriteId = 4;
  list.Append(std::move(entry));
  EXPECT_FALSE(list.Load("SpriteList.txt"));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.FindIndex(4), 0);
}

TEST(SpriteList, FindIndexTakesTheFirstOfDuplicates) {
  WriteText("SpriteList.txt", "4 3 a 8 b 3 c 0 d");
  SpriteList list;
  ASSERT_TRUE(list.Load("SpriteList.txt"));
  EXPECT_EQ(list.FindIndex(3), 0);
  EXPECT_EQ(list.FindIndex(8), 1);
  EXPECT_EQ(list.FindIndex(0), 3);
  EXPECT_EQ(list.FindIndex(5), -1);
  EXPECT_EQ(SpriteList().FindIndex(0), -1);
}

TEST(SpriteList, CountFarBeyondTheFileStaysBounded) {
  // Entries past the end are all alike; the list must not try to hold two billion of them.
  WriteText("SpriteList.txt", "2000000000 1 a.spr");
  SpriteList list;
  ASSERT_TRUE(list.Load("SpriteList.txt"));
  EXPECT_GT(list.Count(), 1);
  EXPECT_LE(list.Count(), 1 + 1024);
  EXPECT_EQ(list.FindIndex(1), 0);
  EXPECT_EQ(list.FindIndex(0), 1);
}

TEST(SpriteList, GrowthDoublesFromOne) {
  const std::vector<std::pair<int, int>> appendsAndCapacity = {{1, 1}, {2, 2}, {3, 4}, {5, 8},
                                                               {8, 8}, {9, 16}};
  for (const auto& [appends, capacity] : appendsAndCapacity) {
    SpriteList list;
    for (int i = 0; i < appends; ++i) {
      SpriteListEntry entry;
      entry.spriteId = 100 + i;
      list.Append(std::move(entry));
    }
    EXPECT_EQ(list.Count(), appends);
    EXPECT_EQ(list.Capacity(), capacity) << appends << " appends";
    for (int i = 0; i < appends; ++i) EXPECT_EQ(list.FindIndex(100 + i), i);
  }
}

class SpriteListGetTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bitsPerPixel = 32;
    SpriteFileFrame frame;
    frame.width = 2;
    frame.height = 1;
    frame.hasPixels = true;
    frame.pixels = {0x112233, 0x445566};
    SpriteFileAction action;
    action.name = "stand";
    action.frames = {frame};
    sprite_.actions = {action};
    WriteText("SpriteList.txt", "2 10 ten.spr 20 twenty.spr");
    std::remove("ten.spr");
    std::remove("twenty.spr");
    ASSERT_TRUE(list_.Load("SpriteList.txt"));
  }
  SpriteFile sprite_;
  SpriteList list_;
};

TEST_F(SpriteListGetTest, LoadsOnceAndCountsEveryCall) {
  ASSERT_TRUE(WriteSpriteFile("ten.spr", sprite_));
  Sprite* first = list_.Get(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->actionCount, 1);
  // The file is gone: a second Get that went back to it would fail.
  std::remove("ten.spr");
  EXPECT_EQ(list_.Get(0), first);
  EXPECT_EQ(list_.Entry(0).useCount, 2);
  EXPECT_EQ(list_.Entry(1).useCount, 0);
}

// A broken or missing sprite shared by many objects is tried once a frame, not once per
// object; a file that turns up (or is mended) later is still picked up in the next frame.
TEST_F(SpriteListGetTest, FailedLoadIsRetriedOnceAFrame) {
  std::vector<uint8_t> cutShort = EncodeSpriteFile(sprite_);
  cutShort.pop_back();
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing file" : "file one byte short");
    SpriteList list;
    ASSERT_TRUE(list.Load("SpriteList.txt"));
    if (missing) {
      std::remove("twenty.spr");
    } else {
      WriteBytes("twenty.spr", cutShort);
    }
    EXPECT_EQ(list.Get(1), nullptr);
    // Mended within the frame: not seen until the next one, however often it is asked for.
    ASSERT_TRUE(WriteSpriteFile("twenty.spr", sprite_));
    for (int call = 0; call < 1000; ++call) ASSERT_EQ(list.Get(1), nullptr) << call;
    // Another entry still loads in that frame.
    ASSERT_TRUE(WriteSpriteFile("ten.spr", sprite_));
    EXPECT_NE(list.Get(0), nullptr);

    list.BeginFrame();
    EXPECT_NE(list.Get(1), nullptr);
    EXPECT_EQ(list.Entry(1).useCount, 1002);
    std::remove("ten.spr");
  }
}

TEST_F(SpriteListGetTest, FailedLoadIsRetriedInEveryLaterFrame) {
  EXPECT_EQ(list_.Get(1), nullptr);
  list_.BeginFrame();
  EXPECT_EQ(list_.Get(1), nullptr);
  EXPECT_EQ(list_.Entry(1).useCount, 2);
  EXPECT_EQ(list_.Entry(1).sprite, nullptr);
  list_.BeginFrame();
  ASSERT_TRUE(WriteSpriteFile("twenty.spr", sprite_));
  EXPECT_NE(list_.Get(1), nullptr);
  EXPECT_EQ(list_.Entry(1).useCount, 3);
}

// A file listed under several ids is loaded once and shared: the same frames for every id,
// each id with its own use count; a broken one is tried once a frame for all its ids.
TEST_F(SpriteListGetTest, OneFileUnderManyIdsIsLoadedOnceAndShared) {
  ASSERT_TRUE(WriteSpriteFile("ten.spr", sprite_));
  WriteText("SpriteList.txt", "4 1 ten.spr 2 ten.spr 3 ten.spr 4 broken.spr");
  SpriteList list;
  ASSERT_TRUE(list.Load("SpriteList.txt"));
  Sprite* first = list.Get(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(list.Get(1), first);
  EXPECT_EQ(list.Get(2), first);
  EXPECT_EQ(list.Get(2), first);
  EXPECT_EQ(list.Entry(0).useCount, 1);
  EXPECT_EQ(list.Entry(2).useCount, 2);
  // Gone from the disk once loaded: every id still has it.
  std::remove("ten.spr");
  EXPECT_EQ(list.Get(1), first);

  WriteText("SpriteList.txt", "3 1 broken.spr 2 broken.spr 3 broken.spr");
  SpriteList broken;
  ASSERT_TRUE(broken.Load("SpriteList.txt"));
  EXPECT_EQ(broken.Get(0), nullptr);
  // Mended within the frame: the other ids wait for the next frame like the first.
  ASSERT_TRUE(WriteSpriteFile("broken.spr", sprite_));
  EXPECT_EQ(broken.Get(1), nullptr);
  broken.BeginFrame();
  EXPECT_NE(broken.Get(2), nullptr);
  EXPECT_EQ(broken.Get(0), broken.Get(2));
  std::remove("broken.spr");
}

// Only a regular file is a sprite file: a folder ("." included) or a device is a file that
// cannot be loaded, never a huge or endless one.
// Each file that does not load is said once on stderr, however many frames try it again.
TEST_F(SpriteListGetTest, WhatIsNotARegularFileIsNotLoadable) {
  std::filesystem::create_directory("folder.spr");
  std::filesystem::remove("pipe.spr");
  ASSERT_EQ(mkfifo("pipe.spr", 0644), 0);
  WriteText("SpriteList.txt", "6 1 folder.spr 2 . 3 /dev/zero 4 pipe.spr 5 absent.spr 6 /dev/zero");
  SpriteList list;
  ASSERT_TRUE(list.Load("SpriteList.txt"));
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < 3; ++frame) {
    for (int32_t index = 0; index < 6; ++index) {
      EXPECT_EQ(list.Get(index), nullptr) << list.Entry(index).fileName.get();
    }
    list.BeginFrame();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Cannot load the sprite file \"folder.spr\" (sprite id 1): not a regular file; not drawn\n"
            "Cannot load the sprite file \".\" (sprite id 2): not a regular file; not drawn\n"
            "Cannot load the sprite file \"/dev/zero\" (sprite id 3): not a regular file; not drawn\n"
            "Cannot load the sprite file \"pipe.spr\" (sprite id 4): not a regular file; not drawn\n"
            "Cannot load the sprite file \"absent.spr\" (sprite id 5): No such file or directory; not drawn\n");
}

// A sprite list past what any world needs is refused unread (sparse: read whole it would take
// gigabytes), with the line of a list that cannot be read; the list stays empty.
TEST(SpriteList, AHugeListIsRefusedUnread) {
  std::filesystem::remove("ErrLog.txt");
  WriteText("huge.txt", "1 10 ten.spr\n");
  std::filesystem::resize_file("huge.txt", uint64_t{3} << 30);
  SpriteList list;
  EXPECT_FALSE(list.Load("huge.txt"));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_NE(ReadText("ErrLog.txt").find("Cannot read \"huge.txt\""), std::string::npos);
  std::filesystem::remove("huge.txt");
  WriteText("big.txt", "1 10 ten.spr\n");
  std::filesystem::resize_file("big.txt", kSpriteListMaxBytes);
  EXPECT_TRUE(list.Load("big.txt"));  // the largest taken
  EXPECT_EQ(list.Count(), 1);
  std::filesystem::remove("big.txt");
}

TEST(SpriteList, UnreadableListFailsAndSaysWhichFileAndWhere) {
  std::filesystem::remove("ErrLog.txt");
  std::filesystem::create_directory("folder.txt");
  const std::string folder = std::filesystem::current_path().string();
  const char* names[] = {"absent.txt", "folder.txt", "/dev/zero"};
  for (const char* name : names) {
    SpriteList list;
    EXPECT_FALSE(list.Load(name)) << name;
    EXPECT_EQ(list.Count(), 0);
  }
  std::string expected;
  for (const char* name : names) {
    expected += std::string("Cannot read \"") + name + "\" in the working folder \"" + folder + "\".\n";
  }
  EXPECT_EQ(ReadText("ErrLog.txt"), expected);
}

TEST_F(SpriteListGetTest, MalformedFileIsNotLoadable) {
  std::vector<uint8_t> bytes = EncodeSpriteFile(sprite_);
  bytes.resize(bytes.size() - 3);
  WriteBytes("ten.spr", bytes);
  EXPECT_EQ(list_.Get(0), nullptr);
  EXPECT_EQ(list_.Entry(0).sprite, nullptr);
  EXPECT_EQ(list_.Entry(0).useCount, 1);
}

TEST_F(SpriteListGetTest, UseCountStopsAtItsTopInsteadOfOverflowing) {
  ASSERT_TRUE(WriteSpriteFile("ten.spr", sprite_));
  SpriteListEntry worn;
  worn.fileName = std::make_unique<char[]>(sizeof "ten.spr");
  std::memcpy(worn.fileName.get(), "ten.spr", sizeof "ten.spr");
  worn.useCount = std::numeric_limits<int32_t>::max() - 1;
  list_.Append(std::move(worn));
  for (int call = 0; call < 3; ++call) EXPECT_NE(list_.Get(2), nullptr);
  EXPECT_EQ(list_.Entry(2).useCount, std::numeric_limits<int32_t>::max());
}

TEST_F(SpriteListGetTest, IndexOutsideTheListGivesNone) {
  for (int32_t index : {-1, 2, 1000}) EXPECT_EQ(list_.Get(index), nullptr) << index;
}

TEST(SpriteList, EntryWithEmptyNameNeverLoads) {
  WriteText("SpriteList.txt", "3\n1 a.spr\n2 b.spr\n");
  SpriteList list;
  ASSERT_TRUE(list.Load("SpriteList.txt"));
  EXPECT_EQ(list.Get(2), nullptr);
  EXPECT_EQ(list.Entry(2).useCount, 1);
}

}  // namespace
