// The map file format and its one decoder, shared by the client (Map::Parse) and the tools
// (DecodeMapFile of content/map_reader.h, behind mapdump and mapshot).
//
// "MAP", a 32-bit header value, the grid's width and height (16 bits each), width x height
// tile records (row 0 first), then the static and the dynamic sections: each a 32-bit count
// and that many fixed-size records. Little-endian, no padding. Bytes after the dynamic section
// are ignored, unless they are exactly one extension block (below), which older readers
// ignore with them.
//
// Header-only (the decoder is a template over what receives the records), so that the client
// fills its own structures straight from the bytes and content/ uses it without linking map/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "fileio/byte_reader.h"

// The bytes the file starts with.
inline constexpr char kMapMagic[3] = {'M', 'A', 'P'};

struct MapFileHeader {
  uint32_t headerValue = 0;
  uint16_t width = 0;
  uint16_t height = 0;
};
// The header's layout: the magic, then MapFileHeader's fields in their order and at their
// widths. The decoder reads them in that order; the writer puts them at these offsets.
inline constexpr size_t kMapHeaderValueAt = sizeof kMapMagic;
inline constexpr size_t kMapWidthAt = kMapHeaderValueAt + sizeof(MapFileHeader::headerValue);
inline constexpr size_t kMapHeightAt = kMapWidthAt + sizeof(MapFileHeader::width);
inline constexpr size_t kMapHeaderBytes = kMapHeightAt + sizeof(MapFileHeader::height);

struct MapFileTileRecord {
  uint8_t blocked = 0;
  uint16_t reserved = 0;
  std::span<const uint8_t> extra;  // in the decoded bytes; empty when the block is
};
// A tile record: blocked (8 bits), reserved (16), the size of its extra block (32), then the
// block. Read in this order, like the header.
inline constexpr size_t kMapTileBlockedAt = 0;
inline constexpr size_t kMapTileReservedAt = kMapTileBlockedAt + sizeof(MapFileTileRecord::blocked);
inline constexpr size_t kMapTileExtraSizeAt = kMapTileReservedAt + sizeof(MapFileTileRecord::reserved);
inline constexpr size_t kMapTileRecordBytes = kMapTileExtraSizeAt + sizeof(uint32_t);
static_assert(kMapHeaderBytes == 11 && kMapTileRecordBytes == 7);

// An object's action name: a fixed field whose zero ends the name within it.
inline constexpr size_t kMapActionNameBytes = 33;

// A static or a dynamic object's record, whole and with its name ended within its field: a
// view of the decoded bytes whose fields are read as they are asked for, so that a visitor
// can take them straight into its own objects. Only a dynamic record has a second corner.
template <bool kDynamic>
class MapFileObjectRecord {
 public:
  // Where each field lies: x, y (and for a dynamic record the second corner x2, y2), z (16
  // bits each), the sprite id (32), the action name, the direction key (32).
  static constexpr size_t kXAt = 0;
  static constexpr size_t kYAt = kXAt + sizeof(int16_t);
  static constexpr size_t kX2At = kYAt + sizeof(int16_t);  // dynamic records only
  static constexpr size_t kY2At = kX2At + sizeof(int16_t);  // dynamic records only
  static constexpr size_t kZAt = (kDynamic ? kY2At : kYAt) + sizeof(int16_t);
  static constexpr size_t kSpriteIdAt = kZAt + sizeof(int16_t);
  static constexpr size_t kNameAt = kSpriteIdAt + sizeof(int32_t);
  static constexpr size_t kDirectionKeyAt = kNameAt + kMapActionNameBytes;
  static constexpr size_t kBytes = kDirectionKeyAt + sizeof(int32_t);

  explicit MapFileObjectRecord(const uint8_t* bytes) : bytes_(bytes) {}

  int16_t X() const { return I16(kXAt); }
  int16_t Y() const { return I16(kYAt); }
  int16_t X2() const requires kDynamic { return I16(kX2At); }
  int16_t Y2() const requires kDynamic { return I16(kY2At); }
  int16_t Z() const { return I16(kZAt); }
  int32_t SpriteId() const { return I32(kSpriteIdAt); }
  // The kMapActionNameBytes-byte field as the file holds it; a zero ends the name within it.
  const char* ActionName() const { return reinterpret_cast<const char*>(bytes_ + kNameAt); }
  int32_t DirectionKey() const { return I32(kDirectionKeyAt); }

 private:
  int16_t I16(size_t offset) const {
    int16_t value = 0;
    ByteReader(bytes_ + offset, sizeof value).ReadI16(value);
    return value;
  }
  int32_t I32(size_t offset) const {
    int32_t value = 0;
    ByteReader(bytes_ + offset, sizeof value).ReadI32(value);
    return value;
  }

  const uint8_t* bytes_;  // kBytes of them
};
using MapFileStaticRecord = MapFileObjectRecord<false>;
using MapFileDynamicRecord = MapFileObjectRecord<true>;
static_assert(MapFileStaticRecord::kBytes == 47 && MapFileDynamicRecord::kBytes == 51);

// The extension block: "MAPX", then sections, each a 4-byte ASCII tag, a 32-bit payload length
// and the payload. It is read only when it is the whole rest of the file, parsed exactly to
// its end, and no longer than kMapExtensionMaxBytes; else the rest is ignored as any trailing
// bytes are, so a file that merely ends in stray bytes reads as it always did. Sections with
// an unknown tag, or a known tag whose payload is not that tag's shape, are passed over.
inline constexpr char kMapExtensionMagic[4] = {'M', 'A', 'P', 'X'};
inline constexpr size_t kMapExtensionMaxBytes = size_t{1} << 20;
inline constexpr size_t kMapSectionTagBytes = 4;
inline constexpr size_t kMapSectionHeaderBytes = kMapSectionTagBytes + sizeof(uint32_t);
// "STRT": the start tile, 16-bit x then y, in grid coordinates. The client uses it when it lies
// in the grid; otherwise, and without one, the start tile stays the built-in one.
inline constexpr char kMapStartTag[4] = {'S', 'T', 'R', 'T'};
inline constexpr size_t kMapStartPayloadBytes = 2 * sizeof(int16_t);
// "LOOP": the dynamic objects that run a looping clock: a 32-bit count, then that many 32-bit
// indices of dynamic records in file order (0 the first). Indices that name no record are
// passed over, repeats count once.
inline constexpr char kMapLoopTag[4] = {'L', 'O', 'O', 'P'};
inline constexpr size_t kMapLoopMaxIndices =
    (kMapExtensionMaxBytes - sizeof kMapExtensionMagic - kMapSectionHeaderBytes - sizeof(uint32_t)) / sizeof(uint32_t);

// One section of an honoured extension block, as the visitor gets it.
struct MapFileSection {
  char tag[kMapSectionTagBytes] = {};
  std::span<const uint8_t> payload;  // in the decoded bytes
  size_t offset = 0;                 // of its tag in the file
  bool Is(const char (&other)[kMapSectionTagBytes]) const { return std::memcmp(tag, other, sizeof tag) == 0; }
};

// What DecodeMapFile found. On failure `error` says what is wrong and `errorOffset` where (the
// position the decoder had reached).
struct MapFileReport {
  size_t trailingBytes = 0;  // bytes after the last dynamic record
  bool extension = false;    // they are an extension block, honoured
  std::string extensionIgnored;  // when they are not but start with its magic: why not
  std::string error;
  size_t errorOffset = 0;
};

// Whether the name field holds its terminating zero. Names are short: the zero is near the
// start of the field.
inline bool MapFileNameEnds(const char* field) {
  for (size_t i = 0; i < kMapActionNameBytes; ++i) {
    if (field[i] == 0) return true;
  }
  return false;
}

// Records the failure; false. Out of line, so that the decoding loops stay small.
[[gnu::noinline]] inline bool MapFileFailure(MapFileReport& report, size_t offset, std::string error) {
  report.error = std::move(error);
  report.errorOffset = offset;
  return false;
}

// A count is trusted only as far as the bytes left can hold its records.
inline bool MapFileCountFits(int32_t count, size_t recordBytes, size_t remaining) {
  return count <= 0 || static_cast<uint64_t>(count) * recordBytes <= remaining;
}

// One object section, static or dynamic: a count the bytes left can hold, then the
// fixed-size records, whose only possible damage is a name without its zero. `announce` gets
// the count, `take` each whole record.
template <class Record, class Announce, class Take>
bool DecodeMapFileObjects(ByteReader& reader, const char* section, Announce announce, Take take,
                          MapFileReport& report) {
  int32_t count = 0;
  if (!reader.ReadI32(count))
    return MapFileFailure(report, reader.Position(), std::string("the ") + section + " count is missing");
  if (!MapFileCountFits(count, Record::kBytes, reader.Remaining()))
    return MapFileFailure(report, reader.Position(),
                          std::string("the ") + section + " count " + std::to_string(count) +
                              " is more than the file holds");
  announce(count);
  // The count fits: the records are there, one after the other.
  const size_t sectionAt = reader.Position();
  const uint8_t* records = reader.Current();
  if (count > 0) reader.Skip(static_cast<size_t>(count) * Record::kBytes);
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(i) * Record::kBytes;
    const Record record(records + at);
    if (!MapFileNameEnds(record.ActionName())) [[unlikely]]
      return MapFileFailure(report, sectionAt + at + Record::kNameAt + kMapActionNameBytes,
                            std::string(section) + " object " + std::to_string(i) +
                                " has an action name without an end");
    take(record);
  }
  return true;
}

// The sections of an extension block `bytes` (the file's rest, from `at` in the file), checked
// whole before any is handed over: false with `why` when it is not exactly one block.
inline bool SplitMapExtension(std::span<const uint8_t> bytes, size_t at, std::vector<MapFileSection>& sections,
                              std::string& why) {
  sections.clear();
  if (bytes.size() > kMapExtensionMaxBytes) {
    why = "longer than " + std::to_string(kMapExtensionMaxBytes) + " bytes";
    return false;
  }
  ByteReader reader(bytes);
  reader.Skip(sizeof kMapExtensionMagic);
  while (reader.Remaining() > 0) {
    MapFileSection section;
    section.offset = at + reader.Position();
    uint32_t length = 0;
    if (!reader.ReadBytes(section.tag, sizeof section.tag) || !reader.ReadU32(length)) {
      why = "a section header ends early at byte " + std::to_string(section.offset);
      return false;
    }
    if (length > reader.Remaining()) {
      why = "a section at byte " + std::to_string(section.offset) + " runs past the end";
      return false;
    }
    section.payload = {reader.Current(), length};
    reader.Skip(length);
    sections.push_back(section);
  }
  return true;
}

// The start tile of a "STRT" payload; false when the payload is not one.
inline bool ReadMapStart(std::span<const uint8_t> payload, int16_t& x, int16_t& y) {
  ByteReader reader(payload);
  return payload.size() == kMapStartPayloadBytes && reader.ReadI16(x) && reader.ReadI16(y);
}

// The indices of a "LOOP" payload, each handed to `take`; false (nothing handed over) when
// the payload is not one.
template <class Take>
bool ReadMapLoop(std::span<const uint8_t> payload, Take take) {
  ByteReader reader(payload);
  uint32_t count = 0;
  if (!reader.ReadU32(count) || count > kMapLoopMaxIndices || reader.Remaining() != uint64_t{count} * sizeof(uint32_t))
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t index = 0;
    reader.ReadU32(index);
    take(index);
  }
  return true;
}

// The trailing bytes: an extension block's sections to the visitor, each through its optional
// callbacks (a visitor without them ignores the block, as older readers do):
//   Section(const MapFileSection&)   every section, known or not, in file order;
//   Start(int16_t x, int16_t y)      a well-formed "STRT" (a later one overrides);
//   Looping(uint32_t index)          each index of a well-formed "LOOP" that names one of the
//                                    `dynamics` records.
template <class Visitor>
void DecodeMapExtension(std::span<const uint8_t> rest, size_t at, int32_t dynamics, Visitor& visitor,
                        MapFileReport& report) {
  if (rest.size() < sizeof kMapExtensionMagic ||
      std::memcmp(rest.data(), kMapExtensionMagic, sizeof kMapExtensionMagic) != 0)
    return;
  std::vector<MapFileSection> sections;
  if (!SplitMapExtension(rest, at, sections, report.extensionIgnored)) return;
  report.extension = true;
  for (const MapFileSection& section : sections) {
    if constexpr (requires { visitor.Section(section); }) visitor.Section(section);
    if (section.Is(kMapStartTag)) {
      int16_t x = 0;
      int16_t y = 0;
      if constexpr (requires { visitor.Start(x, y); })
        if (ReadMapStart(section.payload, x, y)) visitor.Start(x, y);
    } else if (section.Is(kMapLoopTag)) {
      if constexpr (requires { visitor.Looping(uint32_t{0}); })
        ReadMapLoop(section.payload, [&](uint32_t index) {
          if (dynamics > 0 && index < static_cast<uint32_t>(dynamics)) visitor.Looping(index);
        });
    }
  }
}

// Decodes a map file, checking every count and size against the bytes there are before
// trusting it, and hands what it reads to `visitor`, in file order:
//   Header(const MapFileHeader&)     the header, or as much of it as there is (the rest 0);
//   Grid(width, height)              the tile records fit: width x height tiles follow;
//   Row(y)                           a pointer to row y's `width` elements, for
//   Tile(element, const MapFileTileRecord&)  which fills each, x fastest. A record or extra
//                                    block cut short by the end is handed over too, with the
//                                    fields that are there (the rest 0) and no extra block,
//                                    before failing;
//   Statics(count), Dynamics(count)  a count whose records fit (it may be 0 or negative: none);
//   Static(const MapFileStaticRecord&), Dynamic(const MapFileDynamicRecord&)  each whole
//                                    record (a damaged one, whose name has no end, is not
//                                    handed over; the failure's offset is just past its name).
//   and, after them, an extension block's sections (DecodeMapExtension).
// True when the file is whole; bytes after the dynamic section are allowed and counted. False
// at the first damage, with `report` saying what and where; what was handed over stays with
// the visitor.
template <class Visitor>
bool DecodeMapFile(std::span<const uint8_t> bytes, Visitor& visitor, MapFileReport& report) {
  report = MapFileReport{};
  ByteReader reader(bytes);

  char magic[sizeof kMapMagic] = {};
  if (!reader.ReadBytes(magic, sizeof magic) || std::memcmp(magic, kMapMagic, sizeof magic) != 0)
    return MapFileFailure(report, reader.Position(), "no \"MAP\" magic");
  MapFileHeader header;
  const bool headerWhole =
      reader.ReadU32(header.headerValue) && reader.ReadU16(header.width) && reader.ReadU16(header.height);
  visitor.Header(header);
  if (!headerWhole) return MapFileFailure(report, reader.Position(), "the header ends early");

  // The grid check counts the records without their extra blocks, so a record may still be cut
  // short by the end when blocks before it took the bytes.
  if (uint64_t{header.width} * header.height * kMapTileRecordBytes > reader.Remaining())
    return MapFileFailure(report, reader.Position(), "the file is too short for its tile grid");
  visitor.Grid(header.width, header.height);
  for (uint16_t y = 0; y < header.height; ++y) {
    auto* row = visitor.Row(y);
    for (uint16_t x = 0; x < header.width; ++x) {
      MapFileTileRecord tile;
      if (reader.Remaining() < kMapTileRecordBytes) [[unlikely]] {
        if (reader.ReadU8(tile.blocked)) reader.ReadU16(tile.reserved);
        visitor.Tile(row[x], tile);
        return MapFileFailure(report, reader.Position(), "a tile record ends early");
      }
      ByteReader fields(reader.Current(), kMapTileRecordBytes);
      reader.Skip(kMapTileRecordBytes);
      uint32_t extraBytes = 0;
      fields.ReadU8(tile.blocked);
      fields.ReadU16(tile.reserved);
      fields.ReadU32(extraBytes);
      if (extraBytes > reader.Remaining()) [[unlikely]] {
        visitor.Tile(row[x], tile);
        return MapFileFailure(report, reader.Position(), "a tile's extra block runs past the end");
      }
      if (extraBytes != 0) {
        tile.extra = {reader.Current(), extraBytes};
        reader.Skip(extraBytes);
      }
      visitor.Tile(row[x], tile);
    }
  }

  int32_t dynamics = 0;
  if (!DecodeMapFileObjects<MapFileStaticRecord>(
          reader, "static", [&](int32_t count) { visitor.Statics(count); },
          [&](const MapFileStaticRecord& record) { visitor.Static(record); }, report) ||
      !DecodeMapFileObjects<MapFileDynamicRecord>(
          reader, "dynamic",
          [&](int32_t count) {
            dynamics = count;
            visitor.Dynamics(count);
          },
          [&](const MapFileDynamicRecord& record) { visitor.Dynamic(record); }, report)) {
    return false;
  }
  report.trailingBytes = reader.Remaining();
  DecodeMapExtension({reader.Current(), reader.Remaining()}, reader.Position(), dynamics, visitor, report);
  return true;
}
