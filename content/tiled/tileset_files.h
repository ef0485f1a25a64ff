// What the Tiled reader keeps between the files one map names, and the small rules it applies
// to values of either form: external tilesets and object templates (a map of either form may
// name files of either form), names resolved beside the naming file, colours, alignments and
// the limits that keep damaged files from asking for absurd amounts of memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/tiled/tiled_map.h"

namespace tiled {

// A tileset file (.tsx in XML, .tsj or .json in JSON, by the name's ending): fills everything
// but `firstGid`. False with `error` naming the file.
bool ReadTilesetFile(const std::string& path, Tileset& tileset, std::string& error);

// The external tilesets one map names. Each file is read once however many tilesets name it,
// and the files the references name are held to kMaxTilesetBytes together: a small map that
// names one large file a thousand times cannot make the reader keep a thousand copies.
inline constexpr uint64_t kMaxTilesetBytes = uint64_t{64} << 20;
class ExternalTilesets {
 public:
  // As ReadTilesetFile, keeping `tileset.firstGid`.
  bool Read(const std::string& path, Tileset& tileset, std::string& error);
  // The files read so far, each once.
  std::vector<std::string> Files() const;

 private:
  struct Entry {
    Tileset tileset;
    uint64_t bytes = 0;
  };
  std::map<std::string, Entry> read_;
  uint64_t held_ = 0;
};

// The whole of a map or tileset file; false with `error` naming it and saying why not.
bool ReadTiledFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Files named inside `file` are relative to its folder.
std::string ResolveBeside(const std::string& file, const std::string& name);

// "#RRGGBB", "RRGGBB" or "#AARRGGBB" (alpha dropped) → 0xRRGGBB; false otherwise.
bool ParseColor(const std::string& text, uint32_t& rgb);
// The same keeping the alpha (255 when the text has none).
bool ParseColor(const std::string& text, uint32_t& rgb, uint8_t& alpha);

// A layer's tint multiplied into what its groups give it, as Tiled draws it: the colour
// channel by channel into `tint`, the tint's alpha into `opacity`.
void ApplyTint(uint32_t rgb, uint8_t alpha, uint32_t& tint, double& opacity);

// An object template file (.tx in XML, .tj or .json in JSON, by the name's ending). False with
// `error` naming the file.
bool ReadTemplateFile(const std::string& path, ObjectTemplate& objectTemplate, std::string& error);

// The global id of a template's tile in `map`: the template's tileset is found among the map's
// by the file it was read from, or added after them. False with `error` when the template's
// tile is in no tileset of its own.
bool TemplateGid(const ObjectTemplate& objectTemplate, Map& map, uint32_t& gid, std::string& error);

// The object of the template file at `path`, read once per map into `templates` (by file), its
// tile's id already that of `map`; null with `error`.
const Object* TemplateObject(const std::string& path, Map& map, std::map<std::string, ObjectTemplate>& templates,
                             std::string& error);

// An object's own properties over its template's: same names replaced, new ones added.
void MergeProperties(const Properties& own, Properties& properties);

// Every object that names a template holds a copy of the template's points and properties, so
// what the objects of a map hold beyond their fixed fields is counted into `held` and refused
// past kMaxHeldObjectBytes: false with `error` naming `file`.
inline constexpr uint64_t kMaxHeldObjectBytes = uint64_t{64} << 20;
bool HoldObject(const std::string& file, const Object& object, uint64_t& held, std::string& error);

// The ids of a finite tile layer, width x height, are counted into `held` and refused past
// kMaxHeldTileIds: false with `error` naming `file` and the layer.
bool HoldTileLayer(const std::string& file, const Layer& layer, uint64_t& held, std::string& error);

// Tiled's object alignment names; false for an unknown one.
bool ParseAlignment(const std::string& text, Alignment& alignment);

// Limits that keep damaged files from asking for absurd amounts of memory. A map of at most
// 4 Mi tiles (2048 x 2048) converts in under 1 GB and its map file (some 220 MB) loads in the
// client in about a second; 16 Mi took 3 GB and a minute.
inline constexpr int64_t kMaxMapTiles = 4 * 1024 * 1024;
inline constexpr int32_t kMaxTileSide = 4096;

// Everything the reader keeps between the layers of one map file (either form).
struct ReadState {
  int64_t chunkBudget = kMaxMapTiles;
  std::map<std::string, ObjectTemplate> templates;  // by file, each read once
  uint64_t heldIds = 0;          // tile ids of the tile layers read so far
  uint64_t heldObjectBytes = 0;  // points and properties of the objects read so far
};

}  // namespace tiled
