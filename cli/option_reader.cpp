/*
 * Walks argv with one cursor, `next_`, which moves past each argument and past a value taken from
 * the argument after it. What is wrong with an option comes back as the kind of the Arg, so the
 * caller words the complaint.
 */
#include "cli/option_reader.h"

namespace cli {

OptionReader::OptionReader(int argc, const char* const* argv, std::span<const OptionSpec> options,
                           bool doubleDashEndsOptions)
    : argc_(argc), argv_(argv), options_(options), doubleDashEndsOptions_(doubleDashEndsOptions) {}

std::optional<Arg> OptionReader::Next() {
  if (next_ >= argc_) return std::nullopt;
  Arg arg;
  arg.text = At(next_++);
  // Only the first "--" is swallowed: in "-- a --" the last one comes back as a positional
  // argument.
  if (doubleDashEndsOptions_ && !optionsEnded_ && arg.text == "--") {
    optionsEnded_ = true;
    if (next_ >= argc_) return std::nullopt;
    arg.text = At(next_++);
  }
  if (optionsEnded_ || arg.text.size() < 2 || arg.text[0] != '-') return arg;  // positional

  arg.name = arg.text;
  std::optional<std::string> inlineValue;
  // The first '=' splits, so "--set=a=b" gives the name "--set" and the value "a=b".
  if (const auto equals = arg.text.find('='); arg.text.rfind("--", 0) == 0 && equals != std::string::npos) {
    inlineValue = arg.text.substr(equals + 1);
    arg.name.resize(equals);
  }
  for (size_t i = 0; i < options_.size() && arg.option == nullptr; ++i) {
    if (arg.name == options_[i].name) {
      arg.option = &options_[i];
      arg.index = i;
    }
  }
  if (arg.option == nullptr) {
    arg.kind = Arg::Kind::kUnknown;
  } else if (!arg.option->takesValue) {
    arg.kind = inlineValue ? Arg::Kind::kUnwantedValue : Arg::Kind::kOption;
  } else if (inlineValue) {
    arg.kind = Arg::Kind::kOption;
    arg.value = *inlineValue;
  } else if (next_ < argc_ && argv_[next_] != nullptr) {
    arg.kind = Arg::Kind::kOption;
    arg.value = At(next_++);
  } else {
    arg.kind = Arg::Kind::kMissingValue;
  }
  return arg;
}

}  // namespace cli
