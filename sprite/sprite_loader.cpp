#include "sprite/frame_globals.h"
#include "fileio/read_data_file.h"
#include "render/report_fatal_error.h"
#include "sprite/sprite.h"
#include "sprite/sprite_parser.h"

bool Sprite::LoadSprite(const char* fileName) {
  // The whole file in memory, so that parsing and conversion never go back to the file.
  DataFileBytes bytes;
  if (!ReadDataFile(fileName, bytes)) return false;

  switch (ParseSprite(bytes.data.get(), bytes.size, g_bitsPerPixel, *this)) {
    case SpriteParseResult::kLoaded:
      return true;
    case SpriteParseResult::kWrongMagic:
      // Ends the process with 1, logged or not.
      ReportFatalError("LoadSprite(SPRITE_ID wrong) failed.", 0);
      return false;
    case SpriteParseResult::kMalformed:
      return false;
  }
  return false;
}
