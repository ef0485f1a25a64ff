#include "cli/command_line.h"

#include <cstdio>

namespace cli {

std::string ParsedArgs::Value(const std::string& option, const std::string& fallback) const {
  const auto it = values.find(option);
  return it == values.end() || it->second.empty() ? fallback : it->second.back();
}

int Misuse(const char* tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s (try '%s --help')\n", tool, message.c_str(), tool);
  return 2;
}

std::optional<ParsedArgs> Parse(int argc, char** argv, const std::vector<OptionSpec>& options,
                                size_t minPositional, size_t maxPositional, const char* tool,
                                const char* usage, int& exitCode) {
  ParsedArgs parsed;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      exitCode = 0;
      return std::nullopt;
    }
    std::optional<std::string> inlineValue;
    if (const auto equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = arg.substr(equals + 1);
      arg.resize(equals);
    }
    const OptionSpec* spec = nullptr;
    for (const auto& option : options)
      if (arg == option.name) spec = &option;
    if (spec == nullptr) {
      exitCode = Misuse(tool, "unknown option " + arg);
      return std::nullopt;
    }
    if (!spec->takesValue) {
      if (inlineValue) {
        exitCode = Misuse(tool, arg + " takes no value");
        return std::nullopt;
      }
      parsed.values[arg];
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= argc) {
        exitCode = Misuse(tool, arg + " needs a value");
        return std::nullopt;
      }
      inlineValue = argv[++i];
    }
    parsed.values[arg].push_back(*inlineValue);
  }
  if (parsed.positional.size() < minPositional) {
    exitCode = Misuse(tool, "missing argument");
    return std::nullopt;
  }
  if (parsed.positional.size() > maxPositional) {
    exitCode = Misuse(tool, "unexpected argument " + parsed.positional[maxPositional]);
    return std::nullopt;
  }
  exitCode = 0;
  return parsed;
}

}  // namespace cli
