// Arbitrary text as a Tiled map, .tmx (first byte even) or .tmj (odd), read beside the Tiled
// tests' drawn world (its images and external tilesets) and, when it reads, converted as mapc
// converts it. A map is read or refused with one line naming it, or naming the tileset or image
// file it refers to; a conversion either fails the same way or writes files the client takes: a map it parses, a sprite list naming only files
// written beside it, sprites it loads, and no file name with a folder in it.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/sprite_writer.h"
#include "content/tiled/map_converter.h"
#include "content/tiled/tiled_map.h"
#include "fuzz/fuzz_entry.h"
#include "map/map.h"
#include "sprite/sprite.h"
#include "sprite/sprite_list.h"
#include "sprite/sprite_list_parser.h"
#include "sprite/sprite_parser.h"
#include "tests/support/tiled_fixture.h"

namespace {

// Conversions of larger maps allocate and encode in proportion to their area, which only slows
// the run; their reading is still fuzzed.
constexpr int64_t kMaxConvertedTiles = 64 * 64;

class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/client-fuzz-tiled-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    path_ = pattern;
    tiledfixture::Write(path_);
    tiledfixture::WriteTemplates(path_);
    SpriteFile walker;
    for (int32_t d = 0; d < 8; ++d) {
      SpriteFileAction walk;
      walk.name = "walk";
      walk.directionKey = d;
      SpriteFileFrame frame;
      frame.width = 2;
      frame.height = 2;
      frame.hasPixels = true;
      frame.pixels.assign(4, 0x00808080);
      walk.frames = {frame};
      walker.actions.push_back(walk);
    }
    walker_ = EncodeSpriteFile(walker);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }
  const std::vector<uint8_t>& Walker() const { return walker_; }

 private:
  std::filesystem::path path_;
  std::vector<uint8_t> walker_;
};

void CheckError(const std::string& error) {
  FUZZ_CHECK(!error.empty());
  FUZZ_CHECK(error.find('\n') == std::string::npos);
}

void CheckConversion(const tiled::Conversion& conversion) {
  std::set<std::string> names;
  const std::vector<uint8_t>* mapFile = nullptr;
  const std::vector<uint8_t>* listFile = nullptr;
  for (const tiled::OutputFile& file : conversion.files) {
    FUZZ_CHECK(!file.name.empty() && file.name != "." && file.name != "..");
    FUZZ_CHECK(file.name.find('/') == std::string::npos && file.name.find('\\') == std::string::npos);
    FUZZ_CHECK(names.insert(file.name).second);
    if (file.name == "map_01.map") mapFile = &file.bytes;
    if (file.name == "SpriteList.txt") listFile = &file.bytes;
    if (file.name.size() > 4 && file.name.compare(file.name.size() - 4, 4, ".spr") == 0) {
      Sprite sprite;
      FUZZ_CHECK(ParseSprite(file.bytes.data(), file.bytes.size(), 32, sprite) == SpriteParseResult::kLoaded);
    }
  }
  FUZZ_CHECK(mapFile != nullptr && listFile != nullptr);
  Map map;
  FUZZ_CHECK(map.Parse(mapFile->data(), mapFile->size()));
  SpriteList list;
  list.AppendParsed(ParseSpriteList(listFile->data(), listFile->size()));
  FUZZ_CHECK(list.Count() >= 1);
  for (int32_t i = 0; i < list.Count(); ++i) FUZZ_CHECK(names.count(list.Entry(i).fileName.get()) == 1);
}

}  // namespace

CLIENT_FUZZ_TARGET(FuzzTiledMap) {
  static const Folder folder;
  if (size == 0) return 0;
  const bool json = (data[0] & 1) != 0;
  const std::string path = (folder.Path() / (json ? "fuzz.tmj" : "fuzz.tmx")).string();
  tiled::Map map;
  std::string error;
  const bool read = json ? tiled::ParseTmj(path, data + 1, size - 1, map, error)
                         : tiled::ParseTmx(path, data + 1, size - 1, map, error);
  if (!read) {
    CheckError(error);
    // The map itself, a file beside it, or a tileset the map names by an absolute path.
    FUZZ_CHECK(error.rfind(path, 0) == 0 || error.rfind(folder.Path().string(), 0) == 0 || error.rfind('/', 0) == 0);
    return 0;
  }
  if (int64_t{map.width} * map.height > kMaxConvertedTiles || map.infinite) return 0;
  tiled::Conversion conversion;
  if (!tiled::ConvertMap(map, folder.Walker(), conversion, error)) {
    CheckError(error);
    return 0;
  }
  CheckConversion(conversion);
  return 0;
}
