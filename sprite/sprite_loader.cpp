#include <cstring>

#include "sprite/frame_globals.h"
#include "fileio/read_data_file.h"
#include "render/report_fatal_error.h"
#include "sprite/sprite.h"
#include "sprite/sprite_file_extent.h"
#include "sprite/sprite_parser.h"

bool Sprite::LoadSprite(const char* fileName, std::string* failure) {
  // The sprite in memory, so that parsing and conversion never go back to the file; read as
  // far as its records reach, and a file without the magic no further than that.
  SpriteFileExtent extent(g_bitsPerPixel);
  DataFileLimits limits;
  limits.wanted = [&extent](const uint8_t* data, size_t size) { return extent.Wanted(data, size); };
  DataFileBytes bytes;
  DataFileError error;
  if (!ReadDataFile(fileName, bytes, &error, limits)) {
    if (failure != nullptr)
      *failure = error.notRegularFile ? "not a regular file" : std::strerror(error.systemError);
    return false;
  }

  switch (ParseSprite(bytes.data.get(), bytes.size, g_bitsPerPixel, *this)) {
    case SpriteParseResult::kLoaded:
      return true;
    case SpriteParseResult::kWrongMagic:
      // Ends the process with 1, logged or not.
      ReportFatalError("LoadSprite(SPRITE_ID wrong) failed.", 0);
      if (failure != nullptr) *failure = "no sprite magic";
      return false;
    case SpriteParseResult::kMalformed:
      if (failure != nullptr) *failure = "damaged (not a sprite file the client can load)";
      return false;
  }
  return false;
}
