// Waiting for saves: the ways editors and tools save are each one change, names the caller does
// not want are passed over, and Stop ends a wait.
#include "hosts/sdl/desktop/folder_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(FolderWatch, EachWayOfSavingIsAChange) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> save;
    const char* seen;  // the path the change is reported under, relative to the scratch folder
  };
  const Case cases[] = {
      {"written in place", [](const fs::path& f) { Write(f / "map.tmx", "b"); }, "maps/map.tmx"},
      {"a temporary renamed over it",
       [](const fs::path& f) {
         Write(f / "map.tmx.XyZ123", "b");
         fs::rename(f / "map.tmx.XyZ123", f / "map.tmx");
       },
       "maps/map.tmx"},
      {"removed", [](const fs::path& f) { fs::remove(f / "map.tmx"); }, "maps/map.tmx"},
      {"the folder swapped for another",
       [](const fs::path& f) {
         fs::rename(f, f.string() + ".old");
         fs::create_directory(f);
       },
       "maps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = fs::current_path() / "maps";
    fs::remove_all(folder);
    fs::remove_all(folder.string() + ".old");
    fs::create_directory(folder);
    Write(folder / "map.tmx", "a");
    FolderWatch watch;
    ASSERT_TRUE(watch.Ok());
    watch.WatchFolders({folder});
    c.save(folder);
    std::set<fs::path> seen;
    EXPECT_TRUE(watch.WaitForChange(
        [&](const fs::path& path) {
          seen.insert(path);
          return path == fs::current_path() / c.seen;
        },
        /*quietMs=*/20));
    EXPECT_EQ(seen.count(fs::current_path() / c.seen), 1u);
  }
}

TEST(FolderWatch, UnwantedNamesAreNoChangeAndStopEndsTheWait) {
  const fs::path folder = fs::current_path() / "maps";
  fs::create_directory(folder);
  FolderWatch watch;
  ASSERT_TRUE(watch.Ok());
  watch.WatchFolders({folder, fs::current_path() / "not-there"});
  Write(folder / "other.tmx", "x");
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    watch.Stop();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(watch.WaitForChange([&](const fs::path& path) { return path.filename() == "map.tmx"; }, 20));
  stopper.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  // Stopped for good.
  EXPECT_FALSE(watch.WaitForChange([](const fs::path&) { return true; }, 20));
}

// A save made while the caller was busy (converting the last one) and renewed its watches is
// still seen.
TEST(FolderWatch, ASaveWhileTheWatchesAreRenewedIsKept) {
  const fs::path folder = fs::current_path() / "maps";
  fs::create_directory(folder);
  FolderWatch watch;
  ASSERT_TRUE(watch.Ok());
  watch.WatchFolders({folder});
  Write(folder / "map.tmx", "saved while converting");
  watch.WatchFolders({folder, fs::current_path()});
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    watch.Stop();
  });
  EXPECT_TRUE(watch.WaitForChange([&](const fs::path& path) { return path == folder / "map.tmx"; }, 20));
  watch.Stop();
  stopper.join();
}

}  // namespace
