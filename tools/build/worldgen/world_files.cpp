#include "world_files.h"

#include <cstdio>
#include <filesystem>

#include "content/map_writer.h"
#include "content/sprite_writer.h"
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
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);

  std::string list = std::to_string(std::size(kSprites)) + "\n";
  for (const SpriteOutput& sprite : kSprites) {
    if (!WriteSpriteFile((folder / sprite.fileName).string(), sprite.make())) {
      error = (folder / sprite.fileName).string();
      return false;
    }
    list += std::to_string(sprite.id) + " " + sprite.fileName + "\n";
  }
  const std::string listPath = (folder / "SpriteList.txt").string();
  FILE* file = std::fopen(listPath.c_str(), "w");
  bool written = file != nullptr && std::fputs(list.c_str(), file) >= 0;
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) {
    error = listPath;
    return false;
  }
  if (!WriteMapFile((folder / "map_01.map").string(), BuildSampleWorld())) {
    error = (folder / "map_01.map").string();
    return false;
  }
  return true;
}
