/*
 * Turns a Tiled map into a world folder in the cache. PrepareTiledMap reads the input list back
 * from the stamp of a fresh folder; otherwise ConvertIntoCache parses the options, converts, and
 * writes the files and a new stamp in one step. Both return the inputs, which a watch needs to
 * know what to wait for.
 */
#include "hosts/sdl/program/tiled_play.h"

#include <time.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "cli/command_line.h"
#include "fileio/folder_swap.h"
#include "fileio/message_text.h"
#include "hosts/sdl/desktop/map_cache.h"
#include "tools/user/mapc/mapc_command.h"

TiledOutcome ConvertIntoCache(const TiledPlay& play) {
  TiledOutcome outcome;
  // mapc's own reading of its command line: an option it learns is one the client passes on.
  std::vector<std::string> words = {play.program, play.map.string()};
  words.insert(words.end(), play.options.begin(), play.options.end());
  std::vector<char*> argv;
  // The pointers lead into `words`, which must not grow or change from here on.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int exitCode = 0;
  const std::optional<cli::ParsedArgs> args =
      mapc::ParseArgs(static_cast<int>(words.size()), argv.data(), play.program.c_str(), exitCode);
  if (!args) {
    // No arguments means no conversion, so a 0 from the parser becomes 2; callers take 0 for a
    // folder ready to play.
    outcome.exitCode = exitCode == 0 ? 2 : exitCode;
    outcome.error = "the conversion options cannot be used";
    outcome.inputs = {play.map.string()};
    return outcome;
  }

  // Read before the conversion opens its inputs, so the stamp's time is never later than those
  // reads.
  timespec start{};
  clock_gettime(CLOCK_REALTIME, &start);
  mapc::Converted converted;
  outcome.exitCode = mapc::Convert(*args, play.program.c_str(), converted);
  // Taken before the exit code is looked at: a failed conversion still reports its files.
  outcome.inputs = converted.inputs;
  if (outcome.exitCode != 0) {
    outcome.error = converted.error;
    return outcome;
  }

  const std::vector<uint8_t> stampBytes = [&] {
    const std::string stamp = MakeStamp(outcome.inputs, play.version, start);
    return std::vector<uint8_t>(stamp.begin(), stamp.end());
  }();
  // The entries point at bytes owned by `converted` and `stampBytes`; both must live until the
  // folder is written.
  std::vector<fileio::FolderFile> files;
  for (const tiled::OutputFile& file : converted.conversion.files) files.push_back({file.name, &file.bytes});
  files.push_back({kStampName, &stampBytes});
  std::error_code made;
  std::filesystem::create_directories(play.folder.parent_path(), made);
  std::string error;
  if (!fileio::WriteFolderAtomically(play.folder.string(), files, error)) {
    outcome.exitCode = cli::Fail(play.program.c_str(), error);
    outcome.error = fileio::OneLine(error);
    return outcome;
  }
  for (const std::string& note : converted.conversion.notes) std::printf("%s\n", fileio::OneLine(note).c_str());
  std::printf("converted %s into %s\n", fileio::OneLine(play.map.string()).c_str(),
              fileio::OneLine(play.folder.string()).c_str());
  std::fflush(stdout);
  return outcome;
}

TiledOutcome PrepareTiledMap(const TiledPlay& play) {
  if (CacheIsFresh(play.folder, play.version)) {
    TiledOutcome outcome;
    std::ifstream file(play.folder / kStampName, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // A stamp that yields no list still leaves the map itself to watch.
    outcome.inputs = StampedFiles(text.str(), play.version).value_or(std::vector<std::string>{play.map.string()});
    std::printf("%s unchanged: playing %s\n", fileio::OneLine(play.map.string()).c_str(),
                fileio::OneLine(play.folder.string()).c_str());
    std::fflush(stdout);
    return outcome;
  }
  return ConvertIntoCache(play);
}
