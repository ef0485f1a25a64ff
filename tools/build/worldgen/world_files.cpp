/*
 * Creates the output folder, draws and writes the sprites of the table one by one, then writes the
 * list gathered from their ids and file names, and the map last. The first write that fails ends
 * the run with its path in `error`; files written before it stay in the folder.
 */
#include "world_files.h"

#include <filesystem>
#include <vector>

#include "content/byte_writer.h"
#include "content/map_writer.h"
#include "content/sprite_writer.h"
#include "sprite/sprite_list_writer.h"
#include "world_layout.h"
#include "world_sprites.h"

namespace {

struct SpriteOutput {
  int32_t id;
  const char* fileName;
  SpriteFile (*make)();
};

constexpr SpriteOutput kSprites[] = {{kGroundSpriteId, "ground.spr", MakeGroundSprite},
                                     {kWalkerSpriteId, "walker.spr", MakeWalkerSprite},
                                     {kScenerySpriteId, "scenery.spr", MakeScenerySprite},
                                     {kHouseSpriteId, "house.spr", MakeHouseSprite}};

}  // namespace

bool WriteSampleWorld(const std::string& folderName, std::string& error) {
  const std::filesystem::path folder = folderName;
  // Not looked at afterwards: if the folder could not be made, the first sprite's write fails and
  // puts its path in `error`.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);

  std::vector<SpriteListLine> list;
  for (const SpriteOutput& sprite : kSprites) {
    if (!WriteSpriteFile((folder / sprite.fileName).string(), sprite.make())) {
      error = (folder / sprite.fileName).string();
      return false;
    }
    list.push_back({sprite.id, sprite.fileName});
  }
  const std::string listPath = (folder / "SpriteList.txt").string();
  if (!content::WriteBytes(listPath, EncodeSpriteList(list))) {
    error = listPath;
    return false;
  }
  if (!WriteMapFile((folder / "map_01.map").string(), BuildSampleWorld())) {
    error = (folder / "map_01.map").string();
    return false;
  }
  return true;
}
