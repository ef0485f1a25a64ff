// worldgen DATA_DIR: draws the sample world and writes "SpriteList.txt", "map_01.map" and
// the sprite files into DATA_DIR.
#include <cstdio>
#include <filesystem>
#include <string>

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

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: worldgen DATA_DIR\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);

  std::string list = std::to_string(std::size(kSprites)) + "\n";
  for (const SpriteOutput& sprite : kSprites) {
    if (!WriteSpriteFile((folder / sprite.fileName).string(), sprite.make())) {
      std::fprintf(stderr, "worldgen: cannot write %s\n", (folder / sprite.fileName).c_str());
      return 1;
    }
    list += std::to_string(sprite.id) + " " + sprite.fileName + "\n";
  }
  FILE* file = std::fopen((folder / "SpriteList.txt").c_str(), "w");
  if (file == nullptr || std::fputs(list.c_str(), file) < 0 || std::fclose(file) != 0) {
    std::fprintf(stderr, "worldgen: cannot write SpriteList.txt\n");
    return 1;
  }
  if (!WriteMapFile((folder / "map_01.map").string(), BuildSampleWorld())) {
    std::fprintf(stderr, "worldgen: cannot write map_01.map\n");
    return 1;
  }
  return 0;
}
