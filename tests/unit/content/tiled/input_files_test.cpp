// The files a conversion depends on: whoever keeps its result (the client's cache) must see a
// save of any of them, the templates a map's objects name and the pictures its tilesets use too.
#include "content/tiled/input_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content/tiled/tiled_map.h"

namespace {

const std::filesystem::path kCases = TILED_CASES_DIR;

TEST(InputFiles, TheMapItsTilesetsTemplatesAndPictures) {
  struct Case {
    const char* map;
    std::vector<const char*> files;  // under tests/data/tiled, in order
  };
  const Case cases[] = {
      {"fixture/map.tmx",
       {"fixture/map.tmx", "shared/props.tsx", "shared/art/ground.png", "shared/art/pillar.png",
        "shared/art/crate.png"}},
      {"fixture/map.tmj",
       {"fixture/map.tmj", "shared/props.tsj", "shared/art/ground.png", "shared/art/pillar.png",
        "shared/art/crate.png"}},
      // The templates and, through them, the tileset they count their tiles in.
      {"fixture/templated.tmx",
       {"fixture/templated.tmx", "shared/props.tsx", "shared/crate.tx", "shared/pillar.tx", "shared/art/ground.png",
        "shared/art/pillar.png", "shared/art/crate.png"}},
      {"fixture/templated.tmj",
       {"fixture/templated.tmj", "shared/props.tsj", "shared/crate.tj", "shared/pillar.tj", "shared/art/ground.png",
        "shared/art/pillar.png", "shared/art/crate.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    tiled::Map map;
    std::string error;
    ASSERT_TRUE(tiled::ReadMap((kCases / c.map).string(), map, error)) << error;
    std::vector<std::string> want;
    for (const char* file : c.files) want.push_back((kCases / file).lexically_normal().string());
    EXPECT_EQ(tiled::InputFiles(map), want);
  }
}

TEST(InputFiles, AMapRefusedStillNamesWhatWasRead) {
  tiled::Map map;
  std::string error;
  const std::string path = (kCases / "refused_missing_tileset" / "map.tmx").string();
  ASSERT_FALSE(tiled::ReadMap(path, map, error));
  ASSERT_FALSE(map.files.empty());
  EXPECT_EQ(map.files.front(), path);
}

}  // namespace
