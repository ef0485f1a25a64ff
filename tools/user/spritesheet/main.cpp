// spritesheet FILE.spr -o SHEET.png: renders every frame of a sprite into a labelled PNG.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "contact_sheet.h"
#include "content/png_image.h"
#include "fileio/atomic_file.h"
#include "fileio/file_reader.h"
#include "sprite/frame_globals.h"
#include "sprite/sprite.h"
#include "sprite/sprite_parser.h"

namespace {

const char kUsage[] =
    "usage: isowalk-spritesheet FILE.spr -o SHEET.png [--background #RRGGBB]\n"
    "Renders every frame of a sprite file into a PNG contact sheet: one block per action,\n"
    "labelled with its name, direction and frame count, each frame labelled with its number.\n"
    "Frames are drawn by the client's own frame drawing at 32 bits a pixel (colour key and\n"
    "translucency included) over the background colour (default #304050), each with its\n"
    "image's top-left at its cell's. Writes only SHEET.png.\n"
    "Exit codes: 0 written; 1 the file cannot be read, is not a whole sprite file, or the\n"
    "sheet cannot be written; 2 misuse.\n";

constexpr const char* kTool = "isowalk-spritesheet";

int Fail(const std::string& message) { return cli::Fail(kTool, message); }

// Takes exactly '#' and six hex digits: "#304050" gives 0x304050, red in the highest of the three
// bytes. On false, rgb keeps its value.
bool ParseColor(const std::string& text, uint32_t& rgb) {
  if (text.size() != 7 || text[0] != '#') return false;
  // Each digit is tested because std::stoul is laxer: in base 16 it would take "0x1234" or a
  // leading sign, stop at the first other character, and throw when it finds no digit at all. The
  // cast matters, as std::isxdigit must not get a negative char.
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  rgb = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
  return true;
}

}  // namespace

int Main(int argc, char** argv) {
  int exitCode = 0;
  const auto args =
      cli::Parse(argc, argv, {{"-o", true}, {"--background", true}}, 1, 1, "isowalk-spritesheet", kUsage, exitCode);
  if (!args) return exitCode;
  if (!args->Has("-o")) return cli::Misuse("isowalk-spritesheet", "missing -o SHEET.png");
  uint32_t background = 0x304050;
  // A malformed colour is misuse, code 2, found before any file is read; without the option the
  // default above stays.
  if (args->Has("--background") && !ParseColor(args->Value("--background"), background))
    return cli::Misuse("isowalk-spritesheet", "--background wants a colour #RRGGBB");
  const std::string path = args->positional[0];
  const std::string output = args->Value("-o");
  // Compared before reading, so that the PNG cannot replace the sprite it was drawn from.
  if (fileio::SameFile(output, path)) return Fail(output + ": is the sprite file itself; choose another output");

  std::vector<uint8_t> bytes;
  std::string why;
  if (!fileio::ReadFileBytes(path, bytes, why)) return Fail(path + ": cannot read: " + why);

  // Parsed from the bytes rather than through LoadSprite, whose wrong-magic path writes
  // ErrLog.txt and ends the process; the parse and the drawing are the client's own.
  g_bitsPerPixel = 32;
  Sprite sprite;
  // The depth set above must stay 32 from here through RenderContactSheet, which draws into a
  // 32-bit buffer and expects frames loaded at that depth. Only kLoaded goes on to the drawing.
  switch (ParseSprite(bytes.data(), bytes.size(), g_bitsPerPixel, sprite)) {
    case SpriteParseResult::kLoaded:
      break;
    case SpriteParseResult::kWrongMagic:
      return Fail(path + ": not a sprite file: it does not start with \"SPRITE\"");
    case SpriteParseResult::kMalformed:
      return Fail(path + ": damaged sprite file: it ends early, or a count, size or pixel format is out of range");
  }

  ContactSheet sheet;
  std::string error;
  // An oversized sheet is reported against the input path and ends the run before SHEET.png is
  // touched.
  if (!RenderContactSheet(sprite, background, sheet, error)) return Fail(path + ": " + error);
  // Sheet rows follow one another without padding, so the width is also the step from row to row.
  if (!content::WritePngPixelsFile(output, sheet.pixels.data(), sheet.width, sheet.height, sheet.width,
                                   content::PngChannels::Rgb, error))
    return Fail("cannot write " + output + " (" + error + ")");
  return 0;
}

int main(int argc, char** argv) { return cli::GuardedMain(kTool, argc, argv, Main); }
