#include <cstdio>
#include <memory>
#include <vector>

#include "app/globals.h"
#include "render/report_fatal_error.h"
#include "sprite/sprite.h"
#include "sprite/sprite_parser.h"

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// The whole file in memory, so that parsing and conversion never go back to the file.
bool ReadWholeFile(FILE* file, std::vector<uint8_t>& out) {
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    if (size > 0) out.reserve(static_cast<size_t>(size));
    std::rewind(file);
  }
  uint8_t chunk[1 << 16];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, file);
    out.insert(out.end(), chunk, chunk + got);
    if (got < sizeof chunk) return std::ferror(file) == 0;
  }
}

}  // namespace

bool Sprite::LoadSprite(const char* fileName) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(fileName, "rb"));
  if (!file) return false;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(file.get(), bytes)) return false;
  file.reset();

  switch (ParseSprite(bytes.data(), bytes.size(), g_bitsPerPixel, *this)) {
    case SpriteParseResult::kLoaded:
      return true;
    case SpriteParseResult::kWrongMagic:
      // Ends the process; returns only when ErrLog.txt cannot be opened.
      ReportFatalError("LoadSprite(SPRITE_ID wrong) failed.", 0);
      return false;
    case SpriteParseResult::kMalformed:
      return false;
  }
  return false;
}
