/*
 * Checks how folders are chosen from a set of environment values passed in as a struct, so the
 * real environment of the process plays no part. The pictures test also lays out real folders and
 * config files, because its answer depends on what exists on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hosts/sdl/desktop/xdg_dirs.h"
#include "tests/support/replay_run.h"

namespace fs = std::filesystem;

namespace {

TEST(XdgDirs, DataHome) {
  struct Case {
    XdgEnvironment env;
    fs::path expected;
  };
  for (const Case& c : {Case{{"/home/u", "/data", "", ""}, "/data"},
                        Case{{"/home/u", "", "", ""}, "/home/u/.local/share"},
                        Case{{"/home/u", "relative/data", "", ""}, "/home/u/.local/share"},  // ignored
                        Case{{"", "", "", ""}, ""}}) {
    EXPECT_EQ(DataHome(c.env), c.expected) << c.env.dataHome;
  }
}

TEST(XdgDirs, PicturesFolderFromTheVariableOrUserDirsFile) {
  const fs::path home = fs::absolute(testsupport::FreshFolder("home"));
  fs::create_directories(home / "Pics");
  fs::create_directories(home / "conf");
  fs::create_directories(home / ".config");
  // The temporary stream is closed at the end of the statement, so the text is on disk before any
  // lookup reads it.
  const auto writeDirs = [&](const fs::path& config, const std::string& text) {
    std::ofstream(config / "user-dirs.dirs") << text;
  };
  writeDirs(home / ".config", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                              "XDG_PICTURES_DIR=\"$HOME/Pics\"\n");
  writeDirs(home / "conf", "XDG_PICTURES_DIR=\"$HOME\"\n");  // the file's way of saying "none"

  const std::string h = home.string();
  struct Case {
    const char* what;
    XdgEnvironment env;
    std::optional<fs::path> expected;
  };
  // A variable naming a missing folder gives nothing even though .config still names Pics, so
  // there is no fall back to the file. The last case reads that same file with another home, where
  // $HOME/Pics becomes other/Pics, which was never created.
  const Case cases[] = {
      {"user-dirs.dirs", {h, "", "", ""}, home / "Pics"},
      {"the variable first", {h, "", "", (home / "conf").string()}, home / "conf"},
      {"a variable naming no folder", {h, "", "", (home / "missing").string()}, std::nullopt},
      {"the home folder means none", {h, "", (home / "conf").string(), ""}, std::nullopt},
      {"no user-dirs.dirs", {h, "", (home / "Pics").string(), ""}, std::nullopt},
      {"an entry naming no folder", {(home / "other").string(), "", (home / ".config").string(), ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PicturesFolder(c.env), c.expected) << c.what;
  }
}

}  // namespace
