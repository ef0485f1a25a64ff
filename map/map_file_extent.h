// How far a map file reaches, told from its first bytes as they are read: the header gives the
// grid, each tile record the size of its extra block, each section's count its records. The
// readers (the client's Map::Load, mapdump, mapshot) read a map this far and no further, so a
// map followed by gigabytes costs what the map costs, and say how much was left unread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fileio/byte_reader.h"
#include "map/map_file.h"

class MapFileExtent {
 public:
  // Room read past the dynamic section for the optional extension block ("MAPX"), whose
  // size is held to this.
  static constexpr uint64_t kExtensionBytes = uint64_t{1} << 20;

  // DataFileWanted's answer for the file's first `size` bytes (the earlier ones unchanged
  // between calls): the bytes from the start needed to go on; once the records' end is
  // known, that end and the extension block's room.
  uint64_t Wanted(const uint8_t* data, size_t size) {
    for (;;) {
      switch (stage_) {
        case Stage::kHeader: {
          if (size < kMapHeaderBytes) return kMapHeaderBytes;
          // Not a map: nothing more is needed to say so.
          if (std::memcmp(data, kMapMagic, sizeof kMapMagic) != 0) return size;
          uint16_t width = 0;
          uint16_t height = 0;
          ByteReader(data + kMapWidthAt, 2).ReadU16(width);
          ByteReader(data + kMapHeightAt, 2).ReadU16(height);
          tilesLeft_ = uint64_t{width} * height;
          at_ = kMapHeaderBytes;
          stage_ = Stage::kGrid;
          break;
        }
        case Stage::kGrid:
          while (tilesLeft_ > 0) {
            // At least the records left and the two counts.
            if (at_ + kMapTileRecordBytes > size) return at_ + tilesLeft_ * kMapTileRecordBytes + 8;
            uint32_t extra = 0;
            ByteReader(data + at_ + kMapTileExtraSizeAt, sizeof extra).ReadU32(extra);
            at_ += kMapTileRecordBytes + extra;
            --tilesLeft_;
          }
          stage_ = Stage::kStatics;
          break;
        case Stage::kStatics:
        case Stage::kDynamics: {
          const bool statics = stage_ == Stage::kStatics;
          if (at_ + 4 > size) return at_ + (statics ? 8 : 4);
          int32_t count = 0;
          ByteReader(data + at_, sizeof count).ReadI32(count);
          const uint64_t recordBytes = statics ? MapFileStaticRecord::kBytes : MapFileDynamicRecord::kBytes;
          at_ += 4 + static_cast<uint64_t>(std::max(count, 0)) * recordBytes;
          stage_ = statics ? Stage::kDynamics : Stage::kDone;
          break;
        }
        case Stage::kDone:
          return at_ + kExtensionBytes;
      }
    }
  }

  // Whether the records' end is known, and where it is.
  bool Known() const { return stage_ == Stage::kDone; }
  uint64_t End() const { return at_; }

  // Bytes of a file of `fileSize` that lie after the records and are no extension block (which
  // starts at the end with "MAPX" and fits its room): what the readers warn about. `data`
  // holds the first `size` bytes read.
  uint64_t TrailingBytes(const uint8_t* data, size_t size, uint64_t fileSize) const {
    if (!Known() || fileSize <= at_) return 0;
    static constexpr char kExtensionMagic[4] = {'M', 'A', 'P', 'X'};
    const bool extension = fileSize - at_ <= kExtensionBytes && size >= at_ + sizeof kExtensionMagic &&
                           std::memcmp(data + at_, kExtensionMagic, sizeof kExtensionMagic) == 0;
    return extension ? 0 : fileSize - at_;
  }

 private:
  enum class Stage { kHeader, kGrid, kStatics, kDynamics, kDone };
  Stage stage_ = Stage::kHeader;
  uint64_t at_ = 0;
  uint64_t tilesLeft_ = 0;
};
