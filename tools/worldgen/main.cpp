// worldgen DATA_DIR: draws the sample world and writes "SpriteList.txt", "map_01.map" and
// the sprite files into DATA_DIR.
#include <cstdio>
#include <string>

#include "world_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: worldgen DATA_DIR\n");
    return 2;
  }
  std::string error;
  if (!WriteSampleWorld(argv[1], error)) {
    std::fprintf(stderr, "worldgen: cannot write %s\n", error.c_str());
    return 1;
  }
  return 0;
}
