// mapc MAP.tmx|MAP.tmj -o DIR: converts a Tiled isometric or staggered map into a data folder the client
// runs in.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "fileio/atomic_file.h"
#include "fileio/folder_swap.h"
#include "fileio/message_text.h"
#include "mapc_command.h"

namespace {

constexpr const char* kTool = "isowalk-mapc";

int Main(int argc, char** argv) {
  int exitCode = 0;
  const auto args = mapc::ParseArgs(argc, argv, kTool, exitCode);
  if (!args) return exitCode;
  const std::string output = args->Value("-o", args->Value("--output"));
  if (output.empty()) return cli::Misuse(kTool, "missing -o DIR");

  mapc::Converted converted;
  if (const int failed = mapc::Convert(*args, kTool, converted); failed != 0) return failed;
  const tiled::Conversion& conversion = converted.conversion;

  // An output that is one of the inputs would replace what it was made from.
  const std::filesystem::path folder = output;
  for (const tiled::OutputFile& file : conversion.files) {
    const std::string path = (folder / file.name).string();
    if (fileio::SameFile(path, args->positional[0]) ||
        (args->Has("--walker") && fileio::SameFile(path, args->Value("--walker"))))
      return cli::Fail(kTool, path + ": is one of the inputs; choose another output folder");
  }
  // Only now, with everything converted, is the folder touched. The sprite files go into place
  // first and the list and map that name them last, so that a list or map already replaced
  // finds its sprite files new too.
  std::vector<fileio::FolderFile> files;
  for (const tiled::OutputFile& file : conversion.files) files.push_back({file.name, &file.bytes});
  std::stable_partition(files.begin(), files.end(), [](const fileio::FolderFile& file) {
    return file.name != "map_01.map" && file.name != "SpriteList.txt";
  });
  std::string error;
  if (!fileio::WriteFolderAtomically(output, files, error)) return cli::Fail(kTool, error);
  for (const std::string& note : conversion.notes) std::printf("%s\n", fileio::OneLine(note).c_str());
  std::printf("wrote %zu files to %s\n", conversion.files.size(), fileio::OneLine(output).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return cli::GuardedMain(kTool, argc, argv, Main); }
