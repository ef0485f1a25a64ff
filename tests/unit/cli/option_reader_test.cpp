/*
 * Feeds small argument lists to an option reader and compares what comes back, as text, with
 * expected lines. Show turns one result into a line, and Read collects these lines until the
 * reader runs out or reports a fault. The table-driven cases run both with and without "--" ending
 * the options, while the other two tests cover that switch itself and null entries in the argument
 * array.
 */
#include "cli/option_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::Arg;

// An entry's position here is the index the reader reports, so reordering the table changes the
// bracketed numbers expected below: -o is 0, --output is 1, --grid is 2.
const cli::OptionSpec kTable[] = {{"-o", true}, {"--output", true, "FILE"}, {"--grid", false}};

// What one argument read as, in a form a failure message shows whole.
std::string Show(const Arg& arg) {
  switch (arg.kind) {
    case Arg::Kind::kOption:
      return "option " + arg.name + "[" + std::to_string(arg.index) + "]" +
             (arg.option->takesValue ? " = '" + arg.value + "'" : "");
    case Arg::Kind::kPositional:
      return "positional '" + arg.text + "'";
    case Arg::Kind::kUnknown:
      return "unknown " + arg.name + " in '" + arg.text + "'";
    case Arg::Kind::kMissingValue:
      return "missing value " + arg.name;
    case Arg::Kind::kUnwantedValue:
      return "unwanted value " + arg.name + " in '" + arg.text + "'";
  }
  return "?";
}

std::vector<std::string> Read(std::vector<const char*> args, bool doubleDashEndsOptions) {
  // The reader takes its arguments as main does, program name first; no expectation lists "tool"
  // because the reader skips it.
  args.insert(args.begin(), "tool");
  cli::OptionReader reader(static_cast<int>(args.size()), args.data(), kTable, doubleDashEndsOptions);
  std::vector<std::string> read;
  while (const auto arg = reader.Next()) {
    read.push_back(Show(*arg));
    // The fault is pushed before the loop ends, so it is the last line of the list: for {"-x",
    // "--grid"} the --grid is never read.
    if (arg->kind != Arg::Kind::kOption && arg->kind != Arg::Kind::kPositional) break;
  }
  return read;
}

TEST(OptionReader, ReadsEachArgumentAgainstTheTable) {
  const struct {
    std::vector<const char*> args;
    std::vector<std::string> read;  // the same with "--" ending the options or not
  } cases[] = {
      {{}, {}},
      {{"in.json", "-o", "out.spr"}, {"positional 'in.json'", "option -o[0] = 'out.spr'"}},
      {{"--output=a=b", "--output", "c"}, {"option --output[1] = 'a=b'", "option --output[1] = 'c'"}},
      // The argument after an option that takes a value is its value, whatever it looks like.
      {{"--output", "--grid", "--output", ""}, {"option --output[1] = '--grid'", "option --output[1] = ''"}},
      {{"--output="}, {"option --output[1] = ''"}},
      {{"--grid", "-", ""}, {"option --grid[2]", "positional '-'", "positional ''"}},
      {{"--grid=yes"}, {"unwanted value --grid in '--grid=yes'"}},
      {{"in", "--output"}, {"positional 'in'", "missing value --output"}},
      // Only a "--" option carries "=VALUE"; the reading stops at the first fault.
      {{"--bogus=1", "in"}, {"unknown --bogus in '--bogus=1'"}},
      {{"-o=x"}, {"unknown -o=x in '-o=x'"}},
      {{"-x", "--grid"}, {"unknown -x in '-x'"}},
      {{"--=x"}, {"unknown -- in '--=x'"}},
  };
  for (const auto& c : cases) {
    for (const bool ends : {true, false}) {
      SCOPED_TRACE(testing::PrintToString(c.args) + (ends ? " with" : " without") + " the end of options");
      EXPECT_EQ(Read(c.args, ends), c.read);
    }
  }
}

TEST(OptionReader, DoubleDashEndsTheOptionsOnlyWhenAsked) {
  // When asked, the first "--" is swallowed and the second comes back as a positional, like the
  // options after it.
  const std::vector<const char*> args = {"--grid", "--", "--grid", "--", "-o"};
  EXPECT_EQ(Read(args, true),
            (std::vector<std::string>{"option --grid[2]", "positional '--grid'", "positional '--'", "positional '-o'"}));
  EXPECT_EQ(Read(args, false), (std::vector<std::string>{"option --grid[2]", "unknown -- in '--'"}));
  EXPECT_EQ(Read({"--"}, true), std::vector<std::string>{});
}

TEST(OptionReader, NullArgumentsReadAsEmpty) {
  // A null after -o counts as no value at all, unlike the empty string, which the cases above
  // accept as the value of --output.
  const char* args[] = {"tool", nullptr, "-o", nullptr};
  cli::OptionReader reader(4, args, kTable, /*doubleDashEndsOptions=*/false);
  auto arg = reader.Next();
  ASSERT_TRUE(arg.has_value());
  EXPECT_EQ(Show(*arg), "positional ''");
  arg = reader.Next();
  ASSERT_TRUE(arg.has_value());
  EXPECT_EQ(Show(*arg), "missing value -o");
}

}  // namespace
