// The cache of converted Tiled maps: where a map's folder goes, and when its stamp still says
// the folder is up to date.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hosts/sdl/desktop/map_cache.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(MapCache, OneFolderPerMapAndOptions) {
  const fs::path home = "/home/u/.cache";
  const fs::path here = fs::current_path();
  const fs::path folder = MapCacheFolder(home, here / "maps/a.tmx", {});
  EXPECT_EQ(folder.parent_path(), home / "isowalk" / "maps");
  EXPECT_EQ(folder.filename().string().size(), 16u);
  // The same map however it is named.
  EXPECT_EQ(MapCacheFolder(home, "maps/a.tmx", {}), folder);
  EXPECT_EQ(MapCacheFolder(home, here / "maps/../maps/a.tmx", {}), folder);
  // Another map, other options, options split otherwise: other folders.
  EXPECT_NE(MapCacheFolder(home, here / "maps/b.tmx", {}), folder);
  const fs::path blocked = MapCacheFolder(home, here / "maps/a.tmx", {"--block", "solid"});
  EXPECT_NE(blocked, folder);
  EXPECT_NE(MapCacheFolder(home, here / "maps/a.tmx", {"--block", "soli", "d"}), blocked);
  EXPECT_NE(MapCacheFolder(home, here / "maps/a.tmx", {"--block", "solid", "--no-default-blocks"}), blocked);
}

TEST(MapCache, AStampNamesItsFilesWhateverTheirNames) {
  const fs::path odd = fs::current_path() / "line\nbreak and \\ slash.tsx";
  Write(odd, "x");
  const std::vector<std::string> files = {odd.string(), (fs::current_path() / "gone.png").string()};
  const std::string stamp = MakeStamp(files, "1.0");
  EXPECT_EQ(StampedFiles(stamp, "1.0"), files);
  EXPECT_EQ(StampedFiles(stamp, "1.1"), std::nullopt);
  for (const std::string& damaged : {std::string(), std::string("isowalk map stamp 1 1.0\n"), stamp + "12 3\n",
                                     stamp + "missing bad\\escape\n"})
    EXPECT_EQ(StampedFiles(damaged, "1.0"), std::nullopt) << damaged;
}

// A cache folder of `inputs`, with the two files a data folder needs and a stamp made now.
struct Cache {
  fs::path folder = fs::current_path() / "cache";
  fs::path map = fs::current_path() / "maps" / "m.tmx";
  fs::path tileset = fs::current_path() / "maps" / "t.tsx";
  fs::path picture = fs::current_path() / "maps" / "art" / "p.png";

  Cache() {
    Write(map, "<map/>");
    Write(tileset, "<tileset/>");
    Write(picture, "PNG");
    Write(folder / "SpriteList.txt", "0");
    Write(folder / "map_01.map", "MAP");
    Stamp(std::nullopt);
  }
  void Stamp(std::optional<timespec> convertedFrom) {
    Write(folder / kStampName, MakeStamp({map.string(), tileset.string(), picture.string()}, "1.0", convertedFrom));
  }
};

void SetTime(const fs::path& path, long secondsAgo) {
  const struct timespec times[2] = {{time(nullptr) - secondsAgo, 0}, {time(nullptr) - secondsAgo, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(MapCache, FreshUntilAFileItWasMadeFromChanges) {
  struct Case {
    const char* name;
    std::function<void(Cache&)> change;
    bool fresh;
  };
  const Case cases[] = {
      {"nothing changed", [](Cache&) {}, true},
      {"the map saved in place", [](Cache& c) { Write(c.map, "<map />"); }, false},
      {"the same bytes saved again", [](Cache& c) { SetTime(c.tileset, 5); }, false},
      {"saved as a new file renamed over it",
       [](Cache& c) {
         Write(c.map.string() + ".new", "<map/>");
         fs::rename(c.map.string() + ".new", c.map);
       },
       false},
      {"a picture removed", [](Cache& c) { fs::remove(c.picture); }, false},
      {"another client version", [](Cache& c) { Write(c.folder / kStampName, MakeStamp({c.map.string()}, "0.9")); }, false},
      {"the map file of the folder gone", [](Cache& c) { fs::remove(c.folder / "map_01.map"); }, false},
      {"no stamp", [](Cache& c) { fs::remove(c.folder / kStampName); }, false},
      {"an unrelated file beside the map", [](Cache& c) { Write(c.map.parent_path() / "other.tmx", "x"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("cache");
    fs::remove_all("maps");
    Cache cache;
    // The files were saved a while before the stamp was made.
    for (const fs::path& file : {cache.map, cache.tileset, cache.picture}) SetTime(file, 60);
    cache.Stamp(std::nullopt);
    ASSERT_TRUE(CacheIsFresh(cache.folder, "1.0"));
    c.change(cache);
    EXPECT_EQ(CacheIsFresh(cache.folder, "1.0"), c.fresh);
  }
}

TEST(MapCache, FilesSavedWhileTheConversionRanAreNeverTrusted) {
  Cache cache;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // A conversion that started well after the files were last changed is trusted.
  cache.Stamp(timespec{now.tv_sec + 5, now.tv_nsec});
  EXPECT_TRUE(CacheIsFresh(cache.folder, "1.0"));
  // One that started as they were being saved may hold what they were before.
  cache.Stamp(now);
  EXPECT_FALSE(CacheIsFresh(cache.folder, "1.0"));
}

}  // namespace
