// spritec MANIFEST.json -o OUT.spr: builds a sprite file from PNG images and a JSON manifest.
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "content/byte_writer.h"
#include "content/sprite_manifest.h"
#include "content/sprite_writer.h"
#include "fileio/atomic_file.h"
#include "fileio/message_text.h"

namespace {

constexpr const char* kTool = "isowalk-spritec";

const char kUsage[] =
    "usage: isowalk-spritec MANIFEST.json -o OUT.spr\n"
    "Builds a sprite file from PNG images and a JSON manifest that lists the sprite's actions\n"
    "and frames (format: tools/user/spritec/README.md). Image paths are relative to the manifest's\n"
    "folder. OUT.spr is written only when every frame was read, and nothing else is written.\n"
    "Exit codes: 0 written; 1 the manifest, an image or OUT.spr failed (one line naming the\n"
    "file and the field); 2 misuse.\n";

}  // namespace

int Main(int argc, char** argv) {
  // Read only when cli::Parse gives back no arguments; the empty result alone does not say which
  // code to end with.
  int exitCode = 0;
  const auto args = cli::Parse(argc, argv, {{"-o", true}}, 1, 1, "isowalk-spritec", kUsage, exitCode);
  if (!args) return exitCode;
  if (!args->Has("-o")) return cli::Misuse("isowalk-spritec", "missing -o OUT.spr");
  const std::string output = args->Value("-o");

  // Checked before the manifest is compiled or anything is written: with both paths on one file,
  // the write below would replace the JSON with sprite bytes.
  if (fileio::SameFile(output, args->positional[0]))
    return cli::Fail(kTool, output + ": is the manifest itself; choose another output");

  SpriteFile sprite;
  std::string error;
  // The whole sprite is compiled in memory first, so a bad manifest or image returns here with an
  // existing OUT.spr still untouched. The error is passed on with nothing put in front of it, so
  // it has to name the file by itself.
  if (!content::CompileSpriteManifest(args->positional[0], sprite, error)) return cli::Fail(kTool, error);
  if (!content::WriteBytes(output, EncodeSpriteFile(sprite), error))
    return cli::Fail(kTool, "cannot write " + output + " (" + error + ")");
  // Frames are kept per action, so the total for the report is summed here: actions of 3, 0 and 5
  // frames give 8.
  size_t frames = 0;
  for (const auto& action : sprite.actions) frames += action.frames.size();
  std::printf("isowalk-spritec: wrote %s: %zu action%s, %zu frame%s, pixel format %u\n", fileio::OneLine(output).c_str(),
              sprite.actions.size(), sprite.actions.size() == 1 ? "" : "s", frames, frames == 1 ? "" : "s",
              unsigned{sprite.pixelFormat});
  return 0;
}

int main(int argc, char** argv) { return cli::GuardedMain(kTool, argc, argv, Main); }
