#include "content/map_reader.h"

#include <cstring>

namespace {

// Takes the decoder's records into the writer's MapFile.
class MapFileFiller {
 public:
  explicit MapFileFiller(MapFile& map) : map_(map) {}

  void Header(const MapFileHeader& header) {
    map_.headerValue = header.headerValue;
    map_.width = header.width;
    map_.height = header.height;
  }
  void Grid(uint16_t width, uint16_t height) { map_.tiles.resize(size_t{width} * height); }
  MapFileTile* Row(uint16_t y) { return map_.tiles.data() + size_t{y} * map_.width; }
  void Tile(MapFileTile& tile, const MapFileTileRecord& record) {
    tile.blocked = record.blocked;
    tile.reserved = record.reserved;
    tile.extra.assign(record.extra.begin(), record.extra.end());
  }
  void Statics(int32_t) {}
  void Static(const MapFileStaticRecord& record) {
    map_.statics.push_back(
        {record.X(), record.Y(), record.Z(), record.SpriteId(), record.ActionName(), record.DirectionKey()});
  }
  void Dynamics(int32_t) {}
  void Dynamic(const MapFileDynamicRecord& record) {
    map_.dynamics.push_back({record.X(), record.Y(), record.X2(), record.Y2(), record.Z(), record.SpriteId(),
                             record.ActionName(), record.DirectionKey()});
  }
  // A well-formed start or loop section comes through Start and Looping; every other section,
  // malformed known ones included, is kept as it is, so that the dump shows it and the writer
  // writes it back.
  void Section(const MapFileSection& section) {
    int16_t x = 0;
    int16_t y = 0;
    if (section.Is(kMapStartTag) && ReadMapStart(section.payload, x, y)) return;
    if (section.Is(kMapLoopTag) && ReadMapLoop(section.payload, [](uint32_t) {})) return;
    map_.otherSections.push_back(
        {std::string(section.tag, kMapSectionTagBytes), {section.payload.begin(), section.payload.end()}});
  }
  void Start(int16_t x, int16_t y) {
    map_.hasStart = true;
    map_.startX = x;
    map_.startY = y;
  }
  void Looping(uint32_t index) { map_.looping.push_back(index); }

 private:
  MapFile& map_;
};

}  // namespace

bool DecodeMapFile(std::span<const uint8_t> bytes, MapFile& map, MapFileReport& report) {
  map = MapFile{};
  MapFileFiller filler(map);
  return DecodeMapFile(bytes, filler, report);
}
