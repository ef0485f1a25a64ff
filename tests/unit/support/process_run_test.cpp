/*
 * Runs small shell scripts as real child processes and checks what the runner reports about them:
 * exit code or signal, the two captured streams, the working folder and the time limit. A result
 * reads in one of two ways: `exited` true with `exitCode`, or `exited` false with `signal`.
 * `timedOut` then tells a kill by the limit from a signal the child brought on itself.
 */
#include "tests/support/process_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessResult;
using testsupport::RunProcess;

// With an empty `folder` the child runs in the test's own current folder.
ProcessResult Shell(const std::string& script, const std::filesystem::path& folder = {},
                    std::chrono::milliseconds limit = testsupport::kProcessTimeLimit) {
  return RunProcess({"/bin/sh", "-c", script}, folder, limit);
}

TEST(ProcessRun, KeepsTheExitCodeAndBothStreamsApart) {
  const struct {
    const char* script;
    int exitCode;
    // Strings with a length, because one case expects a NUL byte, where a C string would end.
    std::string out, err;
  } cases[] = {
      {"printf 'one\\ntwo'; printf 'three' >&2; exit 3", 3, "one\ntwo", "three"},
      {"exit 0", 0, "", ""},
      // stdin is empty, not the test's terminal: a child reading it ends at once.
      {"cat; echo done", 0, "done\n", ""},
      {"printf '\\000\\377' >&2", 0, "", std::string("\0\377", 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const ProcessResult run = Shell(c.script);
    EXPECT_TRUE(run.exited);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// Far more than a pipe holds, on the stream the runner might not be waiting on: a runner that
// reads one stream to its end first would block with the child, until the limit.
TEST(ProcessRun, ReadsMoreThanAPipeHoldsOnBothStreams) {
  // The last five bytes go to stderr after stdout has had its 700000, so stderr must still be read
  // then: 1000000 + 5 = 1000005.
  const ProcessResult run =
      Shell("head -c 1000000 /dev/zero >&2; head -c 700000 /dev/zero; head -c 5 /dev/zero >&2", {},
            std::chrono::seconds(30));
  EXPECT_FALSE(run.timedOut);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.size(), 700000u);
  EXPECT_EQ(run.err.size(), 1000005u);
}

TEST(ProcessRun, TellsASignalFromAnExit) {
  // `$$` is the shell itself, so the direct child dies of the signal; had only a grandchild died,
  // the shell would turn that into an ordinary exit code.
  const ProcessResult run = Shell("echo before; kill -SEGV $$");
  EXPECT_FALSE(run.exited);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.signal, SIGSEGV);
  EXPECT_EQ(run.out, "before\n");
}

TEST(ProcessRun, KillsAChildThatOutlivesTheLimit) {
  // `exec` puts sleep in the shell's place, so the kill hits the sleeper and leaves no orphan
  // holding the pipes open.
  for (const char* script : {"echo started; exec sleep 60",
                             // Its output closed, the child still runs: the wait is bounded too.
                             "exec >&- 2>&-; exec sleep 60"}) {
    SCOPED_TRACE(script);
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult run = Shell(script, {}, std::chrono::milliseconds(300));
    // Generous for a slow machine, yet well under the 60 seconds the child would sleep if nobody
    // stopped it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(run.timedOut);
    EXPECT_FALSE(run.exited);
    EXPECT_EQ(run.signal, SIGKILL);
  }
  // What the child wrote before the kill is kept.
  EXPECT_EQ(Shell("echo started; exec sleep 60", {}, std::chrono::milliseconds(300)).out, "started\n");
}

TEST(ProcessRun, RunsInTheFolderItIsGiven) {
  const auto folder = std::filesystem::current_path() / "inside";
  std::filesystem::create_directories(folder);
  // `pwd -P` prints the path with symbolic links resolved, hence `canonical` on the expected side.
  EXPECT_EQ(Shell("pwd -P", folder).out, std::filesystem::canonical(folder).string() + "\n");
  EXPECT_EQ(Shell("pwd -P").out, std::filesystem::canonical(std::filesystem::current_path()).string() + "\n");
}

TEST(ProcessRun, ExitCodesOfAChildThatCannotStart) {
  const ProcessResult noFolder = Shell("exit 0", std::filesystem::current_path() / "missing");
  EXPECT_TRUE(noFolder.exited);
  // The shell's own convention: 126 when the folder cannot be entered, 127 below when the program
  // is not found.
  EXPECT_EQ(noFolder.exitCode, 126);
  const ProcessResult noProgram = RunProcess({(std::filesystem::current_path() / "missing").string()});
  EXPECT_TRUE(noProgram.exited);
  EXPECT_EQ(noProgram.exitCode, 127);
}

}  // namespace
