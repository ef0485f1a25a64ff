/*
 * Turns a command line into option values and positional arguments, and errors into stderr
 * messages with exit codes: 2 for misuse, 1 for failure. Parse pulls arguments from OptionReader
 * one at a time and stops at the first help request or bad option. An empty result means the tool
 * is done and exitCode holds its status.
 */
#include "cli/command_line.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "fileio/message_text.h"

namespace cli {

std::string ParsedArgs::Value(const std::string& option, const std::string& fallback) const {
  const auto it = values.find(option);
  // The last value wins: 1 then 2 gives 2. A flag's list is empty, so it yields the fallback, as
  // an absent option does.
  return it == values.end() || it->second.empty() ? fallback : it->second.back();
}

int Misuse(const char* tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s (try '%s --help')\n", tool, fileio::OneLine(message).c_str(), tool);
  return 2;
}

int Fail(const char* tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", tool, fileio::OneLine(message).c_str());
  return 1;
}

// Exceptions other than these two pass through to the caller.
int GuardedMain(const char* tool, int argc, char** argv, int (*body)(int, char**)) {
  try {
    return body(argc, argv);
  } catch (const std::bad_alloc&) {
    return Fail(tool, "out of memory");
  } catch (const std::length_error&) {
    // A container asked for more than it can ever hold: the same as memory running out.
    return Fail(tool, "out of memory");
  }
}

std::optional<ParsedArgs> Parse(int argc, char** argv, const std::vector<OptionSpec>& options,
                                size_t minPositional, size_t maxPositional, const char* tool,
                                const char* usage, int& exitCode) {
  ParsedArgs parsed;
  OptionReader reader(argc, argv, options, /*doubleDashEndsOptions=*/true);
  while (const std::optional<Arg> arg = reader.Next()) {
    // Help is known to every tool without a place in its table, and only as written: what
    // comes after it is not looked at.
    if (arg->kind != Arg::Kind::kPositional && (arg->text == "--help" || arg->text == "-h")) {
      std::fputs(usage, stdout);
      exitCode = 0;
      return std::nullopt;
    }
    switch (arg->kind) {
      case Arg::Kind::kPositional:
        parsed.positional.push_back(arg->text);
        break;
      // Indexing alone creates a flag's key with an empty list, which records that it was given.
      case Arg::Kind::kOption:
        if (arg->option->takesValue)
          parsed.values[arg->name].push_back(arg->value);
        else
          parsed.values[arg->name];
        break;
      case Arg::Kind::kUnknown:
        exitCode = Misuse(tool, "unknown option " + arg->name);
        return std::nullopt;
      case Arg::Kind::kMissingValue:
        exitCode = Misuse(tool, arg->name + " needs a value");
        return std::nullopt;
      case Arg::Kind::kUnwantedValue:
        exitCode = Misuse(tool, arg->name + " takes no value");
        return std::nullopt;
    }
  }
  // Counted only after the loop, so a help request succeeds even when arguments are missing.
  if (parsed.positional.size() < minPositional) {
    exitCode = Misuse(tool, "missing argument");
    return std::nullopt;
  }
  // With a maximum of 1 and arguments a b, index 1 names b, the first one too many.
  if (parsed.positional.size() > maxPositional) {
    exitCode = Misuse(tool, "unexpected argument " + parsed.positional[maxPositional]);
    return std::nullopt;
  }
  exitCode = 0;
  return parsed;
}

}  // namespace cli
