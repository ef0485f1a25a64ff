// Runs a program as a child process, the way a user would start it, and keeps how it ended and
// what it printed. A child that is still running at the time limit is killed and reported, so
// that a program that hangs fails its test instead of holding up the whole run.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Far beyond the slowest child the suites start (a sanitizer build on a busy machine), and
// well inside CTest's own limit, so that the report names the program that hung.
inline constexpr std::chrono::seconds kProcessTimeLimit{120};

struct ProcessResult {
  bool exited = false;    // false when a signal ended it (or it could not be started)
  int exitCode = -1;      // when it exited
  int signal = 0;         // the signal that ended it, when it did not exit
  bool timedOut = false;  // killed at the time limit
  std::string out;        // everything it wrote to stdout
  std::string err;        // everything it wrote to stderr
};

// Runs `args[0]` (a path: no shell, no search) with `args` as its argv in `workingFolder`
// (empty: the caller's), with stdin on /dev/null and the caller's environment. A child that
// cannot enter the folder exits with 126, one that cannot be executed with 127, as in a shell.
ProcessResult RunProcess(const std::vector<std::string>& args, const std::filesystem::path& workingFolder = {},
                         std::chrono::milliseconds timeLimit = kProcessTimeLimit);

}  // namespace testsupport
