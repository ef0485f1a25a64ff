#include "output_check.h"

#include <set>

#include "fileio/atomic_file.h"
#include "fileio/file_reader.h"
#include "sprite/sprite_list.h"
#include "sprite/sprite_list_parser.h"

namespace {

// The sprite files the data folder's list names, each once. A list that cannot be read names
// none: the client then ends at start-up without reading any.
std::set<std::string> SpriteFileNames() {
  std::set<std::string> names;
  std::vector<uint8_t> bytes;
  std::string why;
  // No more than the client reads: a larger list ends its start-up unread.
  DataFileLimits limits;
  limits.maxBytes = kSpriteListMaxBytes;
  if (!fileio::ReadFileBytes("SpriteList.txt", bytes, why, limits)) return names;
  SpriteList list;
  list.AppendParsed(ParseSpriteList(bytes.data(), bytes.size()));
  for (int32_t i = 0; i < list.Count(); ++i) {
    const char* name = list.Entry(i).fileName.get();
    if (name != nullptr && *name != '\0') names.insert(name);
  }
  return names;
}

}  // namespace

std::string OutputThatIsAnInput(const std::vector<std::string>& outputs, const std::string& scriptPath) {
  const std::set<std::string> sprites = SpriteFileNames();
  for (const std::string& output : outputs) {
    if (output.empty()) continue;
    if (!scriptPath.empty() && fileio::SameFile(output, scriptPath))
      return output + ": is the script itself; choose another output";
    for (const char* input : {"SpriteList.txt", "map_01.map"})
      if (fileio::SameFile(output, input)) return output + ": is the data folder's " + input + "; choose another output";
    for (const std::string& sprite : sprites)
      if (fileio::SameFile(output, sprite))
        return output + ": is the sprite file " + sprite + " of the data folder; choose another output";
  }
  return {};
}
