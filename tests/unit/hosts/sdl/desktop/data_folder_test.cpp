#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hosts/sdl/desktop/data_folder.h"
#include "tests/support/replay_run.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An "installed" world: a sprite list, a map and a sprite file in a sub-folder, all read-only
// the way a package installs them.
fs::path InstalledWorld() {
  const fs::path world = fs::absolute(testsupport::FreshFolder("installed"));
  fs::create_directories(world / "art");
  std::ofstream(world / kSpriteListName) << "1\n2 art/walker.spr\n";
  std::ofstream(world / "map_01.map") << "MAP...";
  std::ofstream(world / "art" / "walker.spr") << "SPRITE...";
  for (const fs::path& p : {world / kSpriteListName, world / "map_01.map", world / "art" / "walker.spr"})
    fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(world / "art", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(world, fs::perms::owner_read | fs::perms::owner_exec);
  return world;
}

class DataFolderTest : public testing::Test {
 protected:
  void TearDown() override {
    // Read-only folders left behind would stop the next run from clearing its scratch folder.
    std::error_code ignored;
    for (const fs::path& p : {installed, installed / "art"}) fs::permissions(p, fs::perms::owner_all, ignored);
  }
  fs::path installed = InstalledWorld();
  fs::path working = fs::absolute(testsupport::FreshFolder("working"));
  fs::path userWorld = fs::absolute(testsupport::FreshFolder("home")) / ".local/share/isowalk/world";
};

// The user's copy is named after the program, under the data home the conventions give.
TEST(UserWorldFolder, UnderTheDataHome) {
  struct Case {
    XdgEnvironment env;
    fs::path expected;
  };
  for (const Case& c : {Case{{"/home/u", "/data", "", ""}, "/data/isowalk/world"},
                        Case{{"/home/u", "", "", ""}, "/home/u/.local/share/isowalk/world"},
                        Case{{"", "", "", ""}, ""}}) {
    EXPECT_EQ(UserWorldFolder(c.env), c.expected) << "HOME=" << c.env.home << " XDG_DATA_HOME=" << c.env.dataHome;
  }
}

TEST_F(DataFolderTest, AGivenFolderWinsAndMustExist) {
  std::ofstream(working / kSpriteListName) << "0\n";
  const DataFolderChoice given = ChooseDataFolder(installed.string(), working, userWorld, installed);
  EXPECT_EQ(given.folder, installed);
  EXPECT_TRUE(given.error.empty());
  // A relative folder is taken from the working folder of the process and made absolute.
  const fs::path before = fs::current_path();
  fs::current_path(installed.parent_path());
  const DataFolderChoice relative = ChooseDataFolder(installed.filename().string(), working, userWorld, installed);
  fs::current_path(before);
  EXPECT_EQ(relative.folder, installed);

  for (const fs::path& bad : {working / "missing", working / kSpriteListName}) {
    const DataFolderChoice choice = ChooseDataFolder(bad.string(), working, userWorld, installed);
    EXPECT_TRUE(choice.folder.empty());
    EXPECT_NE(choice.error.find(bad.string()), std::string::npos) << choice.error;
  }
  EXPECT_FALSE(fs::exists(userWorld));
}

TEST_F(DataFolderTest, AWorkingFolderWithASpriteListIsUsedAsItIs) {
  std::ofstream(working / kSpriteListName) << "0\n";
  const DataFolderChoice choice = ChooseDataFolder("", working, userWorld, installed);
  EXPECT_EQ(choice.folder, working);
  EXPECT_TRUE(choice.warning.empty());
  EXPECT_FALSE(fs::exists(userWorld));
}

TEST_F(DataFolderTest, ElseTheUsersCopyIsMadeOnceAndKeepsTheUsersChanges) {
  const DataFolderChoice first = ChooseDataFolder("", working, userWorld, installed);
  ASSERT_EQ(first.folder, userWorld) << first.warning;
  EXPECT_EQ(Read(userWorld / kSpriteListName), "1\n2 art/walker.spr\n");
  EXPECT_EQ(Read(userWorld / "art" / "walker.spr"), "SPRITE...");
  // The copy takes the error log although the installed files are read-only.
  EXPECT_TRUE(std::ofstream(userWorld / "ErrLog.txt", std::ios::app) << "line\n");
  // Nothing left over from the copy beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(userWorld.parent_path()), fs::directory_iterator()), 1);

  std::ofstream(userWorld / "map_01.map") << "MAP changed by the user";
  const DataFolderChoice second = ChooseDataFolder("", working, userWorld, installed);
  EXPECT_EQ(second.folder, userWorld);
  EXPECT_EQ(Read(userWorld / "map_01.map"), "MAP changed by the user");
}

TEST_F(DataFolderTest, AnIncompleteCopyGetsTheMissingFilesOnly) {
  fs::create_directories(userWorld);
  std::ofstream(userWorld / "map_01.map") << "MAP of the user";
  const DataFolderChoice choice = ChooseDataFolder("", working, userWorld, installed);
  EXPECT_EQ(choice.folder, userWorld);
  EXPECT_EQ(Read(userWorld / "map_01.map"), "MAP of the user");
  EXPECT_EQ(Read(userWorld / "art" / "walker.spr"), "SPRITE...");
  EXPECT_TRUE(fs::exists(userWorld / kSpriteListName));
}

// A copy that holds its list but lost a file, or has one cut short by a run that was killed
// (an empty walker.spr would stop every later start), is repaired from the installed world; a
// file the user changed stays, and first copies left by killed runs are removed.
TEST_F(DataFolderTest, ADamagedCopyIsRepairedAndLeftoversOfKilledRunsRemoved) {
  ASSERT_EQ(ChooseDataFolder("", working, userWorld, installed).folder, userWorld);
  std::ofstream(userWorld / "art" / "walker.spr", std::ios::trunc);  // cut short at 0 bytes
  std::ofstream(userWorld / "map_01.map", std::ios::trunc) << "MAP";  // cut short: its beginning
  fs::remove(userWorld / kSpriteListName);
  std::ofstream(userWorld / kSpriteListName) << "1\n2 art/mine.spr\n";  // the user's own list
  const fs::path leftover = userWorld.parent_path() / "world.new-2147483000";  // no such process
  fs::create_directories(leftover / "art");
  const fs::path live = userWorld.parent_path() / ("world.new-" + std::to_string(getpid()));
  fs::create_directories(live);

  const DataFolderChoice choice = ChooseDataFolder("", working, userWorld, installed);
  EXPECT_EQ(choice.folder, userWorld);
  EXPECT_EQ(Read(userWorld / "art" / "walker.spr"), "SPRITE...");
  EXPECT_EQ(Read(userWorld / "map_01.map"), "MAP...");
  EXPECT_EQ(Read(userWorld / kSpriteListName), "1\n2 art/mine.spr\n");
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(live));  // a copy in the making by a running client is its own
  fs::remove_all(live);
  // No temporary file of the repair is left in the copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(userWorld / "art"), fs::directory_iterator()), 1);
}

TEST_F(DataFolderTest, WithoutAnyWorldTheWorkingFolderIsUsedWithAWarning) {
  for (const fs::path& user : {userWorld, fs::path()}) {
    const DataFolderChoice choice = ChooseDataFolder("", working, user, working / "not-installed");
    EXPECT_EQ(choice.folder, working);
    EXPECT_TRUE(choice.error.empty());
    EXPECT_NE(choice.warning.find("--data"), std::string::npos) << choice.warning;
  }
  EXPECT_FALSE(fs::exists(userWorld));
}

// The repair at each start changes only the copy's own files and folders: the user's folders
// and files in it stay, and a symlink in it is never followed, so a file outside the copy keeps
// its permissions (read-only stays read-only) and a folder outside stays as it was.
TEST_F(DataFolderTest, TheRepairKeepsTheUsersEntriesAndFollowsNoLink) {
  ASSERT_EQ(ChooseDataFolder("", working, userWorld, installed).folder, userWorld);
  const fs::path outside = fs::absolute(testsupport::FreshFolder("outside"));
  std::ofstream(outside / "secret") << "theirs";
  fs::create_directories(outside / "locked");
  fs::permissions(outside / "secret", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(outside / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  fs::create_symlink(outside / "secret", userWorld / "link-to-file");
  fs::create_symlink(outside / "locked", userWorld / "link-to-folder");
  fs::create_directories(userWorld / "tiled" / "deeper");
  std::ofstream(userWorld / "tiled" / "deeper" / "world.tmx") << "the user's";
  fs::remove(userWorld / "map_01.map");  // so that the repair writes

  const DataFolderChoice choice = ChooseDataFolder("", working, userWorld, installed);
  EXPECT_EQ(choice.folder, userWorld);
  EXPECT_EQ(Read(userWorld / "map_01.map"), "MAP...");
  EXPECT_EQ(Read(userWorld / "tiled" / "deeper" / "world.tmx"), "the user's");
  EXPECT_TRUE(fs::is_symlink(userWorld / "link-to-file"));
  EXPECT_EQ(fs::status(outside / "secret").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(fs::status(outside / "locked").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(outside / "locked", fs::perms::owner_all);
}

// A copy that cannot be written says the system's reason: here the file size limit (a full
// disk says "No space left on device" the same way), never a made-up input/output error; no
// half copy is left.
TEST_F(DataFolderTest, ACopyThatCannotBeWrittenSaysWhy) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4, 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool made = MakeUserWorld(userWorld, installed, error);
    std::fprintf(stderr, "%s\n", error.c_str());
    _exit(!made && error.find("File too large") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(userWorld));
  EXPECT_EQ(std::distance(fs::directory_iterator(userWorld.parent_path()), fs::directory_iterator()), 0);
}

}  // namespace
