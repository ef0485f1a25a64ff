// mapc's command line and the conversion it asks for, apart from where the result is written:
// the mapc tool writes it to -o DIR, the client (given a Tiled map to play) to its cache. One
// option table for both, so an option mapc learns is one the client passes on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "content/tiled/map_converter.h"

namespace mapc {

// What --help prints.
std::string Usage();
// mapc's options ("-h" and "--help" are known besides). A value named "FILE" or "DIR" is a
// path: the client, which converts after it changed folder, makes it absolute first.
const std::vector<cli::OptionSpec>& Options();
// cli::Parse with mapc's table and usage: exactly one map.
std::optional<cli::ParsedArgs> ParseArgs(int argc, char** argv, const char* tool, int& exitCode);

struct Converted {
  tiled::Conversion conversion;
  // Every file the conversion read or would read, the map first: the walker given, the map, its
  // tilesets and templates, and the pictures they name. Filled as far as reading got when the
  // map was refused.
  std::vector<std::string> inputs;
  std::string error;  // the one line printed, when not converted
};

// Converts the map of `args` (ignoring -o). 0 when converted; otherwise the exit code after
// one line on stderr as "TOOL: MESSAGE": 2 for an option that cannot be used, 1 for a walker
// or a map that cannot be converted.
int Convert(const cli::ParsedArgs& args, const char* tool, Converted& converted);

}  // namespace mapc
