// scripts/web-page.sh packs only the world into a public page: the list, the map and the sprite
// files the list names inside the folder; never the user's dot files, what a link leads to
// outside, or more than the size limit. Its writes replace the page's files (a symlink there
// included) and never go through a link; any folder name works. The browser build's files are
// stand-ins (ISOWALK_WEB_BUILD); the packer is emscripten's, skipped where it is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPacker = "/usr/share/emscripten/tools/file_packager.py";

// A fresh folder under the test's own.
fs::path Fresh(const fs::path& path) {
  fs::remove_all(path);
  fs::create_directories(path);
  return fs::absolute(path);
}

// The sample world, as worldgen writes it, in a fresh folder.
fs::path SampleWorld(const fs::path& path) {
  const fs::path folder = Fresh(path);
  EXPECT_EQ(RunTool(folder, {WORLDGEN_PATH, "."}).exitCode, 0);
  return folder;
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The names packed into the page, from the packer's loader.
std::set<std::string> Packed(const fs::path& page) {
  const std::string loader = ReadFileText(page / "isowalk-data.js");
  std::set<std::string> names;
  const std::regex file("\"filename\": \"/world/([^\"]+)\"");
  for (auto it = std::sregex_iterator(loader.begin(), loader.end(), file); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

ToolRun Page(const fs::path& folder, const std::string& data, const std::string& out, const fs::path& build) {
  return RunTool(folder, {"/usr/bin/env", "ISOWALK_WEB_BUILD=" + build.string(),
                          std::string(CLIENT_SOURCE_DIR) + "/scripts/web-page.sh", data, out});
}

class WebPage : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kPacker) || access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no emscripten file packager";
    fs::create_directories(build);
    Write(build / "isowalk.js", "js");
    Write(build / "isowalk.wasm", "wasm");
  }
  fs::path root = Fresh("web_page");
  fs::path build = root / "build";
};

TEST_F(WebPage, PacksOnlyTheWorld) {
  // A folder whose name is an option to many commands, and an output path holding '@', the
  // packer's separator.
  const fs::path data = SampleWorld("web_page/-rf");
  Write(data / ".env", "SECRET=1");
  fs::create_directories(data / ".git");
  Write(data / ".git" / "config", "[remote]");
  fs::create_directories(data / "tiled");
  Write(data / "tiled" / "world.tmx", "the user's source");
  Write(root / "private.txt", "outside the folder");
  fs::create_symlink(root / "private.txt", data / "out.spr");
  fs::create_directories(data / "art");
  fs::copy_file(data / "walker.spr", data / "art" / "walker@2.spr");
  std::string list = ReadFileText(data / "SpriteList.txt");
  const size_t count = std::stoul(list);
  list = std::to_string(count + 6) + list.substr(list.find('\n')) +
         "\n90 .env\n91 .git/config\n92 out.spr\n93 ../private.txt\n94 /etc/passwd\n95 art/walker@2.spr\n";
  Write(data / "SpriteList.txt", list);

  const auto run = Page(root, "-rf", "pages@home/page", build);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const fs::path page = root / "pages@home" / "page";
  EXPECT_EQ(Packed(page), (std::set<std::string>{"SpriteList.txt", "map_01.map", "ground.spr", "walker.spr",
                                                 "scenery.spr", "house.spr", "art/walker@2.spr"}));
  // Each name left out is said in one line.
  for (const char* name : {".env", ".git/config", "out.spr", "../private.txt", "/etc/passwd"})
    EXPECT_NE(run.err.find(std::string("'") + name + "' in SpriteList.txt is left out"), std::string::npos) << run.err;
  const std::string packed = ReadFileText(page / "isowalk.data");
  for (const char* secret : {"SECRET=1", "[remote]", "outside the folder", "the user's source"})
    EXPECT_EQ(packed.find(secret), std::string::npos) << secret;
  // Nothing of the run is left beside the page.
  for (const auto& entry : fs::directory_iterator(page))
    EXPECT_EQ(entry.path().filename().string().rfind(".isowalk-page", 0), std::string::npos) << entry.path();
}

TEST_F(WebPage, RefusesWhatIsNoPageAndWritesThroughNoLink) {
  const fs::path data = SampleWorld("web_page/world");
  // An earlier page whose files are links to files of the user's: replaced, not written through.
  const fs::path page = root / "page";
  fs::create_directories(page);
  Write(root / "precious.js", "keep");
  fs::create_symlink(root / "precious.js", page / "isowalk.js");
  fs::create_symlink(root / "precious.js", page / "isowalk.data");
  ASSERT_EQ(Page(root, "world", "page", build).exitCode, 0);
  EXPECT_EQ(ReadFileText(root / "precious.js"), "keep");
  EXPECT_FALSE(fs::is_symlink(page / "isowalk.js"));
  EXPECT_EQ(ReadFileText(page / "isowalk.js"), "js");
  const auto earlier = ReadFileText(page / "isowalk.data");

  // A sprite file past the size limit (sparse), a page inside the folder it packs, a folder
  // without its map: one line each, and the earlier page as it was.
  fs::resize_file(data / "house.spr", uint64_t{300} << 20);
  const auto large = Page(root, "world", "page", build);
  EXPECT_EQ(large.exitCode, 1);
  EXPECT_NE(large.err.find("more than the 256 MiB a page takes"), std::string::npos) << large.err;
  EXPECT_TRUE(IsOneLine(large.err)) << large.err;
  EXPECT_EQ(ReadFileText(page / "isowalk.data"), earlier);
  fs::resize_file(data / "house.spr", 100);

  const auto inside = Page(root, "world", "world/page", build);
  EXPECT_EQ(inside.exitCode, 2);
  EXPECT_TRUE(IsOneLine(inside.err)) << inside.err;
  EXPECT_FALSE(fs::exists(data / "page"));

  fs::remove(data / "map_01.map");
  const auto noMap = Page(root, "world", "page", build);
  EXPECT_EQ(noMap.exitCode, 1);
  EXPECT_NE(noMap.err.find("map_01.map: No such file or directory; not a data folder"), std::string::npos) << noMap.err;
  EXPECT_TRUE(IsOneLine(noMap.err)) << noMap.err;
  EXPECT_EQ(ReadFileText(page / "isowalk.data"), earlier);
}

}  // namespace
