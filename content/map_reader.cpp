#include "content/map_reader.h"

#include <cstring>

namespace {

class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Position() const { return position_; }
  size_t Remaining() const { return bytes_.size() - position_; }

  template <typename T>
  bool Read(T& out) {
    if (sizeof(T) > Remaining()) return false;
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= uint64_t{bytes_[position_ + i]} << (8 * i);
    out = static_cast<T>(value);
    position_ += sizeof(T);
    return true;
  }
  bool ReadBytes(uint8_t* out, size_t count) {
    if (count > Remaining()) return false;
    if (count != 0) std::memcpy(out, bytes_.data() + position_, count);
    position_ += count;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

// A 33-byte name field; false when no zero ends it.
bool ReadName(Cursor& cursor, std::string& name) {
  uint8_t field[33];
  if (!cursor.ReadBytes(field, sizeof field)) return false;
  const void* end = std::memchr(field, 0, sizeof field);
  if (end == nullptr) return false;
  name.assign(reinterpret_cast<const char*>(field), static_cast<const uint8_t*>(end) - field);
  return true;
}

bool Fail(MapFileReport& report, const Cursor& cursor, const std::string& error) {
  report.error = error;
  report.errorOffset = cursor.Position();
  return false;
}

}  // namespace

bool DecodeMapFile(std::span<const uint8_t> bytes, MapFile& map, MapFileReport& report) {
  map = MapFile{};
  report = MapFileReport{};
  Cursor cursor(bytes);
  uint8_t magic[3] = {};
  if (!cursor.ReadBytes(magic, 3) || std::memcmp(magic, "MAP", 3) != 0) return Fail(report, cursor, "no \"MAP\" magic");
  if (!cursor.Read(map.headerValue) || !cursor.Read(map.width) || !cursor.Read(map.height))
    return Fail(report, cursor, "the header ends early");
  const uint64_t tileCount = uint64_t{map.width} * map.height;
  if (tileCount * 7 > cursor.Remaining()) return Fail(report, cursor, "the file is too short for its tile grid");
  map.tiles.resize(tileCount);
  for (MapFileTile& tile : map.tiles) {
    uint32_t extraBytes = 0;
    if (!cursor.Read(tile.blocked) || !cursor.Read(tile.reserved) || !cursor.Read(extraBytes))
      return Fail(report, cursor, "a tile record ends early");
    if (extraBytes > cursor.Remaining()) return Fail(report, cursor, "a tile's extra block runs past the end");
    tile.extra.resize(extraBytes);
    cursor.ReadBytes(tile.extra.data(), extraBytes);
  }
  int32_t count = 0;
  if (!cursor.Read(count)) return Fail(report, cursor, "the static count is missing");
  if (count > 0 && uint64_t(count) * 47 > cursor.Remaining())
    return Fail(report, cursor, "the static count " + std::to_string(count) + " is more than the file holds");
  for (int32_t i = 0; i < count; ++i) {
    MapFileStatic object;
    if (!cursor.Read(object.x) || !cursor.Read(object.y) || !cursor.Read(object.z) || !cursor.Read(object.spriteId) ||
        !ReadName(cursor, object.actionName) || !cursor.Read(object.directionKey))
      return Fail(report, cursor, "static object " + std::to_string(i) + " has an action name without an end");
    map.statics.push_back(object);
  }
  if (!cursor.Read(count)) return Fail(report, cursor, "the dynamic count is missing");
  if (count > 0 && uint64_t(count) * 51 > cursor.Remaining())
    return Fail(report, cursor, "the dynamic count " + std::to_string(count) + " is more than the file holds");
  for (int32_t i = 0; i < count; ++i) {
    MapFileDynamic object;
    if (!cursor.Read(object.x) || !cursor.Read(object.y) || !cursor.Read(object.x2) || !cursor.Read(object.y2) ||
        !cursor.Read(object.z) || !cursor.Read(object.spriteId) || !ReadName(cursor, object.actionName) ||
        !cursor.Read(object.directionKey))
      return Fail(report, cursor, "dynamic object " + std::to_string(i) + " has an action name without an end");
    map.dynamics.push_back(object);
  }
  report.trailingBytes = cursor.Remaining();
  return true;
}
