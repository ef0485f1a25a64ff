/*
 * Runs TakeStateOption over a table of command lines, each rebuilt as the argc and argv a main
 * function gets. Where the option is accepted, the path and the arguments left in argv are
 * compared; where it is refused, only an error text is required.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/state_option.h"

namespace {

struct OptionCase {
  std::vector<std::string> args;  // after the program name
  bool ok;
  std::string path;
  std::vector<std::string> rest;  // what other options see afterwards
};

TEST(StateOption, TakesTheFileAndLeavesTheRest) {
  const std::vector<OptionCase> cases{
      {{}, true, "", {}},
      {{"--state", "out.json"}, true, "out.json", {}},
      {{"--state=out.json"}, true, "out.json", {}},
      {{"--scale", "2", "--state", "s.json", "--fullscreen"}, true, "s.json", {"--scale", "2", "--fullscreen"}},
      // A file name that looks like an option is still the file the user named.
      {{"--state", "--help"}, true, "--help", {}},
      {{"--state"}, false, "", {}},
      {{"--state", ""}, false, "", {}},
      {{"--state="}, false, "", {}},
  };
  for (const OptionCase& c : cases) {
    std::vector<std::string> storage{"client"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `storage`, so it must be complete before this loop:
    // adding to it later could move them.
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());
    std::string path;
    std::string error;
    const std::string label = testing::PrintToString(c.args);
    ASSERT_EQ(TakeStateOption(argc, argv.data(), path, error), c.ok) << label;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << label;
      continue;
    }
    EXPECT_EQ(path, c.path) << label;
    std::vector<std::string> rest(argv.begin() + 1, argv.begin() + argc);
    EXPECT_EQ(rest, c.rest) << label;
    // The shortened list must still end in a null pointer: for "--state out.json" argc goes from 3
    // to 1, and argv[1] must be null.
    EXPECT_EQ(argv[static_cast<size_t>(argc)], nullptr) << label;
  }
}

}  // namespace
