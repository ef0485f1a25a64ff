// worldgen DATA_DIR: draws the sample world and writes "SpriteList.txt", "map_01.map" and
// the sprite files into DATA_DIR.
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "world_files.h"

namespace {

const char kUsage[] =
    "usage: worldgen DATA_DIR\n"
    "Draws the sample world and writes SpriteList.txt, map_01.map and its sprite files into\n"
    "DATA_DIR (made when missing). The client runs in that folder.\n";

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto args = cli::Parse(argc, argv, {}, 1, 1, "worldgen", kUsage, exitCode);
  if (!args) return exitCode;
  std::string error;
  if (!WriteSampleWorld(args->positional[0], error)) {
    std::fprintf(stderr, "worldgen: cannot write %s\n", error.c_str());
    return 1;
  }
  return 0;
}
