// A data folder written over: the user's own files and folders in it never leave it, whether
// the run ends well, fails, or is killed at any of its renames; the run after a kill makes the
// folder whole and clears what the killed one left.
#include "fileio/folder_swap.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

using testsupport::EmptyFolder;
using testsupport::ReadText;
using testsupport::WriteText;

// Every entry under `folder` (relative path to its contents, "->target" for a link, "/" for a
// folder), dot-named entries included.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), folder).string();
    if (it->is_symlink()) tree[name] = "->" + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) tree[name] = "/";
    else tree[name] = ReadText(it->path());
  }
  return tree;
}

struct Output {
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<fileio::FolderFile> files;
};

Output NewWorld() {
  Output out;
  const std::vector<std::pair<std::string, std::string>> named = {
      {"tiles.spr", "new tiles"}, {"walker.spr", "new walker"}, {"map_01.map", "new map"}, {"SpriteList.txt", "new list"}};
  out.bytes.reserve(named.size());
  for (const auto& [name, text] : named) {
    out.bytes.emplace_back(text.begin(), text.end());
    out.files.push_back({name, &out.bytes.back()});
  }
  return out;
}

// An earlier world with the user's things in it: folders (deep ones too), files, a link.
void MakeEarlierWorld(const fs::path& world) {
  fs::create_directories(world / "art" / "tiles" / "deeper");
  WriteText(world / "art" / "tiles" / "deeper" / "grass.png", "the user's art");
  fs::create_directories(world / "tiled");
  WriteText(world / "tiled" / "world.tmx", "the user's map");
  fs::create_directories(world / ".git");
  WriteText(world / ".git" / "HEAD", "ref");
  WriteText(world / "notes.txt", "mine");
  fs::create_symlink("notes.txt", world / "readme");
  for (int i = 0; i < 20; ++i) fs::create_directories(world / ("folder" + std::to_string(i)));
  WriteText(world / "tiles.spr", "old tiles");
  WriteText(world / "walker.spr", "old walker");
  WriteText(world / "map_01.map", "old map");
  WriteText(world / "SpriteList.txt", "old list");
}

// Runs the write in a child killed just before its `killAt`-th rename (counted from 0); true
// when the child was killed, false when it ran to its end first.
bool WriteKilledAt(const fs::path& world, int killAt) {
  const pid_t child = fork();
  if (child == 0) {
    Output out = NewWorld();
    int renames = 0;
    std::string error;
    const bool written = fileio::WriteFolderAtomically(world.string(), out.files, error, [&] {
      if (renames++ == killAt) raise(SIGKILL);
    });
    _exit(written ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) EXPECT_EQ(WEXITSTATUS(status), 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::map<std::string, std::string> Without(std::map<std::string, std::string> tree, const std::vector<std::string>& names) {
  for (const std::string& name : names) tree.erase(name);
  return tree;
}

const std::vector<std::string> kOurs = {"tiles.spr", "walker.spr", "map_01.map", "SpriteList.txt"};

TEST(FolderSwap, AKillAtAnyRenameKeepsEveryEntryOfTheUser) {
  const fs::path root = EmptyFolder("kills");
  const fs::path pristine = root / "pristine";
  MakeEarlierWorld(pristine);
  const auto users = Without(Tree(pristine), kOurs);
  int killAt = 0;
  for (;; ++killAt) {
    SCOPED_TRACE("killed before rename " + std::to_string(killAt));
    const fs::path world = root / "world";
    fs::remove_all(world);
    fs::copy(pristine, world, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const bool killed = WriteKilledAt(world, killAt);
    // Right after the kill: every entry of the user's where it was, each of ours old or new,
    // and at most the killed run's staging folder besides.
    auto after = Tree(world);
    for (const std::string& name : kOurs) {
      const std::string text = after[name];
      EXPECT_TRUE(text.rfind("old ", 0) == 0 || text.rfind("new ", 0) == 0) << name << ": " << text;
    }
    std::map<std::string, std::string> rest;
    for (const auto& [name, content] : Without(after, kOurs))
      if (name.rfind(".isowalk-staging-", 0) != 0) rest[name] = content;
    EXPECT_EQ(rest, users);
    // The next run: whole and new, the user's entries still there, nothing left over.
    Output out = NewWorld();
    std::string error;
    ASSERT_TRUE(fileio::WriteFolderAtomically(world.string(), out.files, error)) << error;
    auto whole = Tree(world);
    for (const std::string& name : kOurs) EXPECT_EQ(whole[name].substr(0, 4), "new ") << name;
    EXPECT_EQ(Without(whole, kOurs), users);
    if (!killed) break;
  }
  EXPECT_EQ(killAt, static_cast<int>(kOurs.size()));  // a kill was tried at each of the renames
}

// A missing folder appears whole or not at all; the next run makes it.
TEST(FolderSwap, AFolderMadeAnewAppearsWhole) {
  const fs::path root = EmptyFolder("fresh");
  const fs::path world = root / "world";
  EXPECT_TRUE(WriteKilledAt(world, 0));
  EXPECT_FALSE(fs::exists(world));
  Output out = NewWorld();
  std::string error;
  ASSERT_TRUE(fileio::WriteFolderAtomically(world.string(), out.files, error)) << error;
  EXPECT_EQ(Tree(world).size(), kOurs.size());
  EXPECT_EQ(ReadText(world / "SpriteList.txt"), "new list");
  for (const auto& entry : fs::directory_iterator(root)) EXPECT_EQ(entry.path().filename(), "world");
}

// What the whole-folder swap of earlier versions left when killed (the user's folders in its
// staging folder beside the data folder) goes back before that folder is removed.
TEST(FolderSwap, FoldersAnEarlierVersionLeftBesideComeBack) {
  const fs::path root = EmptyFolder("earlier");
  const fs::path world = root / "world";
  MakeEarlierWorld(world);
  const fs::path leftover = root / ".world.staging-2147483000";  // no such process
  fs::create_directories(leftover / "saves" / "slot1");
  WriteText(leftover / "saves" / "slot1" / "game", "saved");
  fs::create_directories(leftover / "tiled");  // the name is taken in the folder: left out
  WriteText(leftover / "tiled" / "stale.tmx", "stale");
  WriteText(leftover / "notes.txt", "a link of the file already in the folder");
  Output out = NewWorld();
  std::string error;
  ASSERT_TRUE(fileio::WriteFolderAtomically(world.string(), out.files, error)) << error;
  EXPECT_EQ(ReadText(world / "saves" / "slot1" / "game"), "saved");
  EXPECT_EQ(ReadText(world / "notes.txt"), "mine");
  EXPECT_FALSE(fs::exists(world / "tiled" / "stale.tmx"));
  EXPECT_FALSE(fs::exists(leftover));
}

// A folder of the user's under one of our names is refused before anything is replaced;
// a replaced file keeps its permissions; root's output gets the folder's owner.
TEST(FolderSwap, TheUsersNamesModesAndOwnerAreKept) {
  const fs::path world = EmptyFolder("kept");
  MakeEarlierWorld(world);
  fs::remove(world / "map_01.map");
  fs::create_directories(world / "map_01.map" / "inside");
  const auto before = Tree(world);
  Output out = NewWorld();
  std::string error;
  EXPECT_FALSE(fileio::WriteFolderAtomically(world.string(), out.files, error));
  EXPECT_NE(error.find("map_01.map: a folder has that name"), std::string::npos) << error;
  EXPECT_EQ(Tree(world), before);

  fs::remove_all(world / "map_01.map");
  chmod((world / "SpriteList.txt").c_str(), 0640);
  const bool root = geteuid() == 0;
  if (root) ASSERT_EQ(chown(world.c_str(), 65534, 65534), 0);
  ASSERT_TRUE(fileio::WriteFolderAtomically(world.string(), out.files, error)) << error;
  struct stat list {};
  ASSERT_EQ(stat((world / "SpriteList.txt").c_str(), &list), 0);
  EXPECT_EQ(list.st_mode & 07777, 0640u);
  if (root) {
    for (const std::string& name : kOurs) {
      struct stat file {};
      ASSERT_EQ(stat((world / name).c_str(), &file), 0);
      EXPECT_EQ(file.st_uid, 65534u) << name;
      EXPECT_EQ(file.st_gid, 65534u) << name;
    }
  }
}

}  // namespace
