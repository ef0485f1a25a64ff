// Tile layer data as Tiled stores it: CSV, or base64 of little-endian 32-bit global ids,
// optionally compressed with zlib, gzip or zstd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tiled {

// Decodes `text` into exactly `count` global ids. `encoding` is "csv" or "base64";
// `compression` is "", "zlib", "gzip" or "zstd" (base64 only). False with `error` on any
// malformed, short or overlong data.
bool DecodeLayerData(const std::string& text, const std::string& encoding,
                     const std::string& compression, size_t count, std::vector<uint32_t>& gids,
                     std::string& error);

// Standard base64 (whitespace ignored, padding optional). False on any other character.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes);

}  // namespace tiled
