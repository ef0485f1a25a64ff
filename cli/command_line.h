// The command-line habit every tool shares: `--help` prints the usage on stdout and exits 0;
// an unknown option, a missing value or a wrong number of arguments prints one line on stderr
// and exits 2, before the tool touches anything.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/option_reader.h"

namespace cli {

struct ParsedArgs {
  std::map<std::string, std::vector<std::string>> values;  // option → its values, in order
  std::vector<std::string> positional;

  bool Has(const std::string& option) const { return values.count(option) != 0; }
  // The option's last value, or `fallback` when it was not given.
  std::string Value(const std::string& option, const std::string& fallback = {}) const;
};

// Parses argv against `options` (each "--name VALUE" or "--name=VALUE"; "-h" and "--help" are
// always known; "--" ends the options) and checks that the positional arguments number
// between `minPositional` and `maxPositional`. Returns the arguments, or nothing after it has
// printed the usage (`exitCode` 0) or one line of misuse on stderr (`exitCode` 2).
std::optional<ParsedArgs> Parse(int argc, char** argv, const std::vector<OptionSpec>& options,
                                size_t minPositional, size_t maxPositional, const char* tool,
                                const char* usage, int& exitCode);

// Prints "TOOL: MESSAGE" and a pointer to --help on stderr; returns 2 for the caller to exit with.
// Control characters in MESSAGE (a path with a line break) are escaped, so it stays one line.
int Misuse(const char* tool, const std::string& message);

// Prints "TOOL: MESSAGE" on stderr as one line (control characters escaped); returns 1.
int Fail(const char* tool, const std::string& message);

// Runs a tool's main so that memory running out anywhere in it ends the tool like any other
// failure: one line and exit code 1, never an abort with a second line from the runtime.
int GuardedMain(const char* tool, int argc, char** argv, int (*body)(int, char**));

}  // namespace cli
