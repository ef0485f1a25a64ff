// Reads a command line against a table of options, one argument at a time. The tools and the
// real-window client share this reading; what they make of each argument, and the words of
// their complaints, stay their own (command_line.h, the client's command_line.h).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace cli {

struct OptionSpec {
  const char* name;  // with its dashes: "--output", "-o"
  bool takesValue;
  const char* valueName = nullptr;  // the value in a usage listing and a complaint: "FILE"
  const char* help = nullptr;       // one line for a usage listing
};

// One argument as read: an option of the table with its value, a positional argument, or the
// reason the argument cannot be read.
struct Arg {
  enum class Kind {
    kOption,         // `option`, with `value` when it takes one
    kPositional,     // `text`
    kUnknown,        // an option the table does not hold
    kMissingValue,   // `option` takes a value, but the command line ends after it
    kUnwantedValue,  // `option` takes no value, but was given "=VALUE"
  };
  Kind kind = Kind::kPositional;
  std::string text;  // the argument as written
  // The option's name: `text` without any "=VALUE", which only a "--" option may carry.
  std::string name;
  const OptionSpec* option = nullptr;  // kOption, kMissingValue, kUnwantedValue
  size_t index = 0;                    // the option's place in the table
  std::string value;
};

// Options are "--name VALUE", "--name=VALUE" or a bare flag; the argument after an option that
// takes a value is that value, whatever it looks like. Any other argument of two or more
// characters that starts with '-' is an option; the rest (a lone "-" too) are positional.
class OptionReader {
 public:
  // `argv[1]` to `argv[argc - 1]` are read; a null entry reads as an empty argument. With
  // `doubleDashEndsOptions`, "--" is swallowed and every argument after it is positional;
  // without, it is an option that no table holds.
  OptionReader(int argc, const char* const* argv, std::span<const OptionSpec> options, bool doubleDashEndsOptions);

  // The next argument; nothing after the last. A caller stops at the first fault: the reader
  // does not guess where the command line would go on.
  std::optional<Arg> Next();

 private:
  std::string At(int i) const { return argv_[i] != nullptr ? argv_[i] : ""; }

  int argc_;
  const char* const* argv_;
  std::span<const OptionSpec> options_;
  bool doubleDashEndsOptions_;
  bool optionsEnded_ = false;
  int next_ = 1;
};

}  // namespace cli
