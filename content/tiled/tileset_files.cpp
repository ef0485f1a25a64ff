/*
 * Resolves names, parses colours and alignments, and counts what a map holds against fixed limits,
 * while keeping loaded tilesets and templates so that a path named again is not parsed again. An
 * object that names a template goes through TemplateObject, which loads the file and has
 * TemplateGid renumber its tile for the map; MergeProperties then lays the object's own properties
 * over the template's. The `held` counters are running totals owned by the caller, so one counter
 * has to serve the whole map.
 */
#include "content/tiled/tileset_files.h"

#include <cctype>
#include <filesystem>
#include <unordered_map>

#include "fileio/file_reader.h"
#include "fileio/message_text.h"

namespace tiled {

bool ReadTiledFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::string why;
  if (fileio::ReadFileBytes(path, bytes, why)) return true;
  error = fileio::OneLine(path + ": cannot open the file (" + why + ")");
  return false;
}

std::string ResolveBeside(const std::string& file, const std::string& name) {
  const std::filesystem::path named(name);
  if (named.is_absolute()) return named.lexically_normal().string();
  // Normalised as text only: "maps/a.tmj" naming "../sets/b.tsj" gives "sets/b.tsj", so different
  // spellings of one path can share a cache key.
  return (std::filesystem::path(file).parent_path() / named).lexically_normal().string();
}

bool ParseColor(const std::string& text, uint32_t& rgb, uint8_t& alpha) {
  std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (hex.size() != 6 && hex.size() != 8) return false;
  // Checked before std::stoul, which would accept a sign or leading space and throw on text
  // without digits.
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  alpha = 255;
  if (hex.size() == 8) {
    // Alpha comes first: "#80FF0000" gives alpha 128 and colour 0xFF0000.
    alpha = static_cast<uint8_t>(std::stoul(hex.substr(0, 2), nullptr, 16));
    hex = hex.substr(2);
  }
  rgb = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
  return true;
}

bool ParseColor(const std::string& text, uint32_t& rgb) {
  uint8_t alpha = 0;
  return ParseColor(text, rgb, alpha);
}

void ApplyTint(uint32_t rgb, uint8_t alpha, uint32_t& tint, double& opacity) {
  uint32_t product = 0;
  // Adding 127 rounds to nearest: 128 times 128 is 16384, and (16384 + 127) / 255 gives 64. A
  // channel of 255 leaves the other unchanged.
  for (int shift = 0; shift < 24; shift += 8)
    product |= ((((tint >> shift) & 0xFF) * ((rgb >> shift) & 0xFF) + 127) / 255) << shift;
  tint = product;
  opacity *= alpha / 255.0;
}

namespace {

// Ids a tileset spans: its tile count, or for an image collection up to its highest tile id.
uint32_t IdSpan(const Tileset& tileset) {
  uint32_t span = tileset.tileCount > 0 ? static_cast<uint32_t>(tileset.tileCount) : 0;
  if (!tileset.tiles.empty()) span = std::max(span, tileset.tiles.rbegin()->first + 1);
  // At least 1, so a tileset placed after an empty one still gets a different first id.
  return std::max<uint32_t>(span, 1);
}

}  // namespace

bool TemplateGid(const ObjectTemplate& objectTemplate, Map& map, uint32_t& gid, std::string& error) {
  // Bits outside kGidMask are set aside so the id arithmetic does not see them, and are put back
  // on the result.
  const uint32_t flags = objectTemplate.object.gid & ~kGidMask;
  const uint32_t id = objectTemplate.object.gid & kGidMask;
  if (!objectTemplate.hasTileset || id < objectTemplate.tileset.firstGid) {
    error = objectTemplate.origin + ": the template's tile " + std::to_string(id) + " is in no tileset";
    return false;
  }
  // With a template tileset starting at 1, tile 5 is local id 4; if the map holds that tileset
  // from 101, the result is 105.
  const uint32_t localId = id - objectTemplate.tileset.firstGid;
  for (const Tileset& tileset : map.tilesets) {
    if (tileset.origin == objectTemplate.tileset.origin) {
      gid = (tileset.firstGid + localId) | flags;
      return true;
    }
  }
  // One past the highest id in use, summed in 64 bits so it cannot wrap: a lone tileset from 1
  // with 100 tiles gives 101.
  uint64_t next = 1;
  for (const Tileset& tileset : map.tilesets) next = std::max<uint64_t>(next, uint64_t{tileset.firstGid} + IdSpan(tileset));
  if (next + IdSpan(objectTemplate.tileset) > kGidMask) {
    error = objectTemplate.tileset.origin + ": no tile ids are left for the template's tileset";
    return false;
  }
  Tileset added = objectTemplate.tileset;
  added.firstGid = static_cast<uint32_t>(next);
  map.tilesets.push_back(std::move(added));
  gid = (static_cast<uint32_t>(next) + localId) | flags;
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

const Object* TemplateObject(const std::string& path, Map& map, std::map<std::string, ObjectTemplate>& templates,
                             std::string& error) {
  auto it = templates.find(path);
  if (it == templates.end()) {
    ObjectTemplate loaded;
    if (!ReadTemplateFile(path, loaded, error)) return nullptr;
    // The result overwrites the field it is computed from, which works because TemplateGid copies
    // the id and flags before writing.
    if (loaded.object.gid != 0 && !TemplateGid(loaded, map, loaded.object.gid, error)) return nullptr;
    // Stored only after both steps succeed. Adding to a std::map moves no entries, so pointers
    // returned earlier stay valid.
    it = templates.emplace(path, std::move(loaded)).first;
  }
  return &it->second.object;
}

void MergeProperties(const Properties& own, Properties& properties) {
  if (properties.empty()) {
    properties = own;
    return;
  }
  // By name, so long lists on both sides cost no more than their lengths.
  std::unordered_map<std::string, size_t> held;
  // Maps each name to its position, so a replaced value keeps its place: a=1, b=2 overlaid with
  // b=3, c=4 gives a=1, b=3, c=4.
  for (size_t i = 0; i < properties.size(); ++i) held.emplace(properties[i].name, i);
  for (const Property& property : own) {
    const auto same = held.find(property.name);
    if (same != held.end()) {
      properties[same->second].value = property.value;
    } else {
      held.emplace(property.name, properties.size());
      properties.push_back(property);
    }
  }
}

bool HoldObject(const std::string& file, const Object& object, uint64_t& held, std::string& error) {
  held += object.name.size() + object.type.size() + object.points.size() * sizeof(ObjectPoint);
  for (const Property& property : object.properties) held += sizeof(Property) + property.name.size() + property.value.size();
  if (held <= kMaxHeldObjectBytes) return true;
  error = file + ": the objects hold more than " + std::to_string(kMaxHeldObjectBytes >> 20) +
          " MiB of points and properties together";
  return false;
}

bool HoldTileLayer(const std::string& file, const Layer& layer, uint64_t& held, std::string& error) {
  held += static_cast<uint64_t>(layer.width) * static_cast<uint64_t>(layer.height);
  if (held <= kMaxHeldTileIds) return true;
  error = file + ": layer \"" + layer.name + "\": the tile layers hold more than " + std::to_string(kMaxHeldTileIds) +
          " tiles together";
  return false;
}

std::vector<std::string> ExternalTilesets::Files() const {
  std::vector<std::string> files;
  for (const auto& [path, entry] : read_) files.push_back(path);
  return files;
}

bool ExternalTilesets::Read(const std::string& path, Tileset& tileset, std::string& error) {
  auto it = read_.find(path);
  if (it == read_.end()) {
    Entry entry;
    std::error_code unknown;  // not a regular file: ReadTilesetFile says what it is
    const uintmax_t size = std::filesystem::file_size(path, unknown);
    entry.bytes = unknown ? 0 : static_cast<uint64_t>(size);
    // A file that would pass the limit is stored unparsed. The check below then refuses it, and
    // since `held_` never shrinks, that empty entry is never handed out later.
    if (held_ + entry.bytes <= kMaxTilesetBytes && !ReadTilesetFile(path, entry.tileset, error)) return false;
    it = read_.emplace(path, std::move(entry)).first;
  }
  if (held_ + it->second.bytes > kMaxTilesetBytes) {
    error = fileio::OneLine(path + ": the map's external tilesets come to more than " +
                             std::to_string(kMaxTilesetBytes >> 20) + " MiB of files together");
    return false;
  }
  // Counted per reference, not per file: a 20 MiB file named four times is refused at the fourth,
  // when 60 + 20 exceeds 64.
  held_ += it->second.bytes;
  const uint32_t firstGid = tileset.firstGid;
  tileset = it->second.tileset;
  tileset.firstGid = firstGid;
  return true;
}

}  // namespace tiled
