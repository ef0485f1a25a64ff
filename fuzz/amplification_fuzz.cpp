// Bytes as a recipe for small files that unpack into large ones: a PNG that declares a size
// (up to 16384 a side) with compressed data of a chosen length and compressed text chunks,
// and a Tiled map of compressed all-zero layers of a chosen size and number. Whatever the
// recipe, reading either refuses with a reason or holds no more than the readers' budgets;
// run under libFuzzer's memory limit (scripts/fuzz.sh), any read that takes memory out of
// proportion to those budgets ends the run.
#include <zlib.h>

#include <string>
#include <vector>

#include "content/png_image.h"
#include "content/tiled/tiled_map.h"
#include "fuzz/fuzz_entry.h"

namespace {

class Recipe {
 public:
  Recipe(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint32_t Next(uint32_t bound) {  // 0 .. bound - 1, from the next two bytes (0 once used up)
    uint32_t value = 0;
    for (int i = 0; i < 2; ++i) value = value << 8 | (at_ < size_ ? data_[at_++] : 0);
    return bound == 0 ? 0 : value % bound;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  PutU32(out, static_cast<uint32_t>(body.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  PutU32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// `bytes` zeros through deflate, without holding them.
std::vector<uint8_t> DeflatedZeros(size_t bytes) {
  z_stream stream{};
  deflateInit(&stream, 9);
  static const std::vector<uint8_t> kZeros(1 << 16, 0);
  std::vector<uint8_t> out;
  std::vector<uint8_t> buffer(1 << 16);
  size_t left = bytes;
  int flush = Z_NO_FLUSH;
  do {
    const size_t now = std::min(left, kZeros.size());
    left -= now;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    stream.next_in = const_cast<Bytef*>(kZeros.data());
    stream.avail_in = static_cast<uInt>(now);
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, flush);
      out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&stream);
  return out;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t n = uint32_t{bytes[i]} << 16 | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                       (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    text += kDigits[n >> 18 & 63];
    text += kDigits[n >> 12 & 63];
    text += i + 1 < bytes.size() ? kDigits[n >> 6 & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return text;
}

void Png(Recipe& recipe) {
  const uint32_t width = 1 + recipe.Next(16384);
  const uint32_t height = 1 + recipe.Next(16384);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, width);
  PutU32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  // Text chunks of up to 1 MiB of zeros each, compressed.
  const uint32_t texts = recipe.Next(64);
  const std::vector<uint8_t> zeros = DeflatedZeros(size_t{recipe.Next(16) + 1} << 16);
  std::vector<uint8_t> text = {'c', 0, 0};
  text.insert(text.end(), zeros.begin(), zeros.end());
  for (uint32_t i = 0; i < texts; ++i) PutChunk(png, "zTXt", text);
  // Image data for up to the whole image, at most 64 MiB of it.
  const uint64_t whole = (uint64_t{width} * 4 + 1) * height;
  PutChunk(png, "IDAT", DeflatedZeros(static_cast<size_t>(std::min<uint64_t>(whole, uint64_t{64} << 20) *
                                                          recipe.Next(1025) / 1024)));
  PutChunk(png, "IEND", {});
  content::RgbaImage image;
  std::string error;
  if (!content::ReadPngBytes(png.data(), png.size(), image, error)) {
    FUZZ_CHECK(!error.empty());
    return;
  }
  FUZZ_CHECK(uint64_t(image.width) * uint64_t(image.height) <= content::kMaxPngPixels);
}

void Layers(Recipe& recipe) {
  const uint32_t side = 1 + recipe.Next(4096);
  const uint32_t layers = 1 + recipe.Next(64);
  const std::string data = Base64(DeflatedZeros(size_t{side} * side * 4));
  std::string tmx = "<map orientation=\"isometric\" width=\"" + std::to_string(side) + "\" height=\"" +
                    std::to_string(side) + "\" tilewidth=\"64\" tileheight=\"32\">";
  for (uint32_t i = 0; i < layers; ++i)
    tmx += "<layer name=\"l\" width=\"" + std::to_string(side) + "\" height=\"" + std::to_string(side) +
           "\"><data encoding=\"base64\" compression=\"zlib\">" + data + "</data></layer>";
  tmx += "</map>";
  tiled::Map map;
  std::string error;
  if (!tiled::ParseTmx("layers.tmx", reinterpret_cast<const uint8_t*>(tmx.data()), tmx.size(), map, error)) {
    FUZZ_CHECK(!error.empty());
    return;
  }
  uint64_t held = 0;
  for (const tiled::Layer& layer : map.layers) held += layer.gids.size();
  FUZZ_CHECK(held <= tiled::kMaxHeldTileIds);
}

}  // namespace

CLIENT_FUZZ_TARGET(FuzzAmplification) {
  if (size == 0) return 0;
  Recipe recipe(data + 1, size - 1);
  if ((data[0] & 1) == 0) {
    Png(recipe);
  } else {
    Layers(recipe);
  }
  return 0;
}
