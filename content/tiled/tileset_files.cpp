#include "content/tiled/tileset_files.h"

#include <cctype>
#include <filesystem>

#include "content/file_reader.h"
#include "content/message_text.h"

namespace tiled {

bool ReadTiledFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::string why;
  if (content::ReadFileBytes(path, bytes, why)) return true;
  error = content::OneLine(path + ": cannot open the file (" + why + ")");
  return false;
}

std::string ResolveBeside(const std::string& file, const std::string& name) {
  const std::filesystem::path named(name);
  if (named.is_absolute()) return named.lexically_normal().string();
  return (std::filesystem::path(file).parent_path() / named).lexically_normal().string();
}

bool ParseColor(const std::string& text, uint32_t& rgb) {
  std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (hex.size() != 6 && hex.size() != 8) return false;
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  if (hex.size() == 8) hex = hex.substr(2);
  rgb = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
  return true;
}

bool ParseAlignment(const std::string& text, Alignment& alignment) {
  struct Named {
    const char* name;
    double x;
    double y;
  };
  // "unspecified" is the isometric default, bottom centre.
  static constexpr Named kNames[] = {{"unspecified", 0.5, 1},   {"topleft", 0, 0},   {"top", 0.5, 0},
                                     {"topright", 1, 0},        {"left", 0, 0.5},    {"center", 0.5, 0.5},
                                     {"right", 1, 0.5},         {"bottomleft", 0, 1}, {"bottom", 0.5, 1},
                                     {"bottomright", 1, 1}};
  for (const Named& named : kNames) {
    if (text == named.name) {
      alignment = {named.x, named.y};
      return true;
    }
  }
  return false;
}

bool ReadTilesetFile(const std::string& path, Tileset& tileset, std::string& error) {
  const std::string extension = std::filesystem::path(path).extension().string();
  if (extension == ".tsj" || extension == ".json") return ReadTsj(path, tileset, error);
  return ReadTsx(path, tileset, error);
}

}  // namespace tiled
