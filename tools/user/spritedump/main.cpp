// spritedump FILE.spr [-o OUT.json]: prints a sprite file's structure as JSON.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "fileio/atomic_file.h"
#include "fileio/file_reader.h"
#include "sprite/sprite.h"
#include "sprite/sprite_parser.h"
#include "sprite_json.h"

namespace {

const char kUsage[] =
    "usage: isowalk-spritedump FILE.spr [-o OUT.json]\n"
    "Prints the structure of a sprite file as JSON: header, actions, and every frame's delay,\n"
    "colour key, flags, anchor, offset, size and data sizes (pixelBytes as stored in the file).\n"
    "The file is read the way the client reads it. Writes to standard output, or only to\n"
    "OUT.json with -o.\n"
    "Exit codes: 0 printed; 1 the file cannot be read or is not a whole sprite file; 2 misuse.\n";

constexpr const char* kTool = "isowalk-spritedump";

int Fail(const std::string& message) { return cli::Fail(kTool, message); }

}  // namespace

int Main(int argc, char** argv) {
  int exitCode = 0;
  const auto args = cli::Parse(argc, argv, {{"-o", true}}, 1, 1, "isowalk-spritedump", kUsage, exitCode);
  if (!args) return exitCode;
  const std::string path = args->positional[0];

  // Has is tested first because -o is optional here. The comparison comes before any reading or
  // opening, so a dump cannot take the place of the sprite it describes.
  if (args->Has("-o") && fileio::SameFile(args->Value("-o"), path))
    return Fail(args->Value("-o") + ": is the sprite file itself; choose another output");

  std::vector<uint8_t> bytes;
  std::string why;
  if (!fileio::ReadFileBytes(path, bytes, why)) return Fail(path + ": cannot read: " + why);

  // 32 bits a pixel, as the client loads; the conversion does not change any size shown.
  Sprite sprite;
  // Only kLoaded leaves the switch; the other two results return, so the code below never prints a
  // sprite that was parsed in part.
  switch (ParseSprite(bytes.data(), bytes.size(), 32, sprite)) {
    case SpriteParseResult::kLoaded:
      break;
    case SpriteParseResult::kWrongMagic:
      return Fail(path + ": not a sprite file: it does not start with \"SPRITE\"");
    case SpriteParseResult::kMalformed:
      return Fail(path + ": damaged sprite file: it ends early, or a count, size or pixel format is out of range");
  }

  if (!args->Has("-o")) {
    // A dump cut short (a full disk, a closed pipe) is a failure, not a success.
    WriteSpriteJson(path, bytes.size(), sprite, stdout);
    // WriteSpriteJson returns nothing, so the stream itself is asked. The flush comes first
    // because buffered bytes may meet a full disk only then; ferror also catches a write that
    // failed earlier, which a later clean flush would not report.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) return Fail("cannot write to standard output");
    return 0;
  }
  const std::string output = args->Value("-o");
  fileio::AtomicFile file;
  // Opened only after the sprite has parsed, so a damaged input ends the run before the output
  // path is touched.
  if (!file.Open(output, why)) return Fail("cannot write " + output + " (" + why + ")");
  WriteSpriteJson(path, bytes.size(), sprite, file.Stream());
  // The dump counts as written only once Commit succeeds; the writer above reports no errors of
  // its own.
  if (!file.Commit(why)) return Fail("cannot write " + output + " (" + why + ")");
  return 0;
}

int main(int argc, char** argv) { return cli::GuardedMain(kTool, argc, argv, Main); }
