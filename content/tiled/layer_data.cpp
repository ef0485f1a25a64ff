/*
 * Turns a layer's text into exactly `count` ids. DecodeLayerData picks the route: CSV goes
 * straight to numbers, while base64 goes to raw bytes, through zlib or zstd if compressed, and
 * then to 32-bit ids. Each route checks its size before it reports success, so the final read loop
 * has its bytes. A failed CSV read can leave `gids` partly filled; a failed base64 one leaves it
 * untouched.
 */
#include "content/tiled/layer_data.h"

#include <zlib.h>
#include <zstd.h>

#include <cctype>
#include <cstring>

#include "fileio/byte_reader.h"

namespace tiled {

namespace {

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// zlib and gzip alike (inflate detects the header), into exactly `size` bytes: more or fewer
// is an error, so a damaged stream cannot make us take more memory than the layer needs.
bool Inflate(const std::vector<uint8_t>& in, size_t size, std::vector<uint8_t>& out, std::string& error) {
  out.assign(size + 1, 0);  // one spare byte reveals overlong data
  z_stream stream{};
  // 15 allows the largest window; adding 32 turns on the header detection.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) {
    error = "cannot start zlib";
    return false;
  }
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // All input and output space are on hand, so one call must reach the stream's end; anything else
  // is an error.
  const int result = inflate(&stream, Z_FINISH);
  const size_t produced = out.size() - stream.avail_out;
  inflateEnd(&stream);
  if (result != Z_STREAM_END) {
    // A full buffer with the spare byte used means too much data; input that breaks off also gives
    // Z_BUF_ERROR, but with the spare byte unused.
    error = result == Z_BUF_ERROR && produced > size ? "compressed layer data holds more tiles than the layer"
                                                     : "damaged compressed layer data";
    return false;
  }
  // Catches short data and data just one byte too long: 12 bytes for a layer of 4 cells reports 3
  // tiles against 4.
  if (produced != size) {
    error = "compressed layer data holds " + std::to_string(produced / 4) + " tiles, the layer " +
            std::to_string(size / 4);
    return false;
  }
  out.resize(size);
  return true;
}

bool Unzstd(const std::vector<uint8_t>& in, size_t size, std::vector<uint8_t>& out, std::string& error) {
  // The spare byte works as in Inflate; output longer than that makes zstd return an error.
  out.assign(size + 1, 0);
  const size_t produced = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
  if (ZSTD_isError(produced)) {
    error = std::string("damaged zstd layer data: ") + ZSTD_getErrorName(produced);
    return false;
  }
  if (produced != size) {
    error = "compressed layer data holds " + std::to_string(produced / 4) + " tiles, the layer " +
            std::to_string(size / 4);
    return false;
  }
  out.resize(size);
  return true;
}

bool ParseCsv(const std::string& text, size_t count, std::vector<uint32_t>& gids, std::string& error) {
  gids.clear();
  gids.reserve(count);
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      error = "CSV layer data: unexpected '" + std::string(1, text[i]) + "'";
      return false;
    }
    uint64_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      value = value * 10 + static_cast<uint64_t>(text[i] - '0');
      // Tested at every digit, so `value` cannot overflow 64 bits however long the number is.
      if (value > UINT32_MAX) {
        error = "CSV layer data: a tile id beyond 32 bits";
        return false;
      }
      ++i;
    }
    // Tested before the push, so `gids` never outgrows its reserve.
    if (gids.size() == count) {
      error = "CSV layer data holds more tiles than the layer (" + std::to_string(count) + ")";
      return false;
    }
    gids.push_back(static_cast<uint32_t>(value));
    skipBlanks();
    // The comma is optional, so "1 2" reads as two ids and a trailing comma is accepted; "1,,2"
    // fails at the second comma.
    if (i < text.size() && text[i] == ',') {
      ++i;
      skipBlanks();
    }
  }
  if (gids.size() != count) {
    error = "CSV layer data holds " + std::to_string(gids.size()) + " tiles, the layer " + std::to_string(count);
    return false;
  }
  return true;
}

}  // namespace

bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  uint32_t bits = 0;
  int bitCount = 0;
  bool padding = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    const int value = Base64Value(c);
    // Once a '=' has been seen, only more of them or whitespace may follow.
    if (value < 0 || padding) return false;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    bitCount += 6;
    // Six bits come in per character and eight go out: T (19) and W (22) make 1238, and 1238 >> 4
    // gives 77, with 4 bits kept.
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> bitCount));
    }
  }
  // Bits left over, fewer than eight, are dropped.
  return true;
}

bool DecodeLayerData(const std::string& text, const std::string& encoding, const std::string& compression,
                     size_t count, std::vector<uint32_t>& gids, std::string& error) {
  if (encoding == "csv") {
    if (!compression.empty()) {
      error = "CSV layer data cannot be compressed";
      return false;
    }
    return ParseCsv(text, count, gids, error);
  }
  if (encoding != "base64") {
    error = "unknown layer data encoding \"" + encoding + "\"";
    return false;
  }
  std::vector<uint8_t> raw;
  if (!DecodeBase64(text, raw)) {
    error = "damaged base64 layer data";
    return false;
  }
  const size_t size = count * 4;
  std::vector<uint8_t> bytes;
  if (compression.empty()) {
    if (raw.size() != size) {
      error = "base64 layer data holds " + std::to_string(raw.size() / 4) + " tiles, the layer " +
              std::to_string(count);
      return false;
    }
    bytes = std::move(raw);
  } else if (compression == "zlib" || compression == "gzip") {
    if (!Inflate(raw, size, bytes, error)) return false;
  } else if (compression == "zstd") {
    if (!Unzstd(raw, size, bytes, error)) return false;
  } else {
    error = "unknown layer data compression \"" + compression + "\"";
    return false;
  }
  // Exactly count * 4 bytes, checked above: every read finds its bytes.
  ByteReader reader(bytes);
  gids.resize(count);
  for (uint32_t& gid : gids) reader.ReadU32(gid);
  return true;
}

}  // namespace tiled
