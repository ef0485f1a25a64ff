// The temporaries of outputs: a run killed while it writes leaves its temporary behind, and the
// next run that writes the same output removes it; what another live run is writing, files
// that only look alike, symlinks and other users' files are left alone.
#include "fileio/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

using testsupport::EmptyFolder;
using testsupport::ReadText;
using testsupport::WriteText;

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

bool Write(const fs::path& path, const std::string& text) {
  std::string error;
  const bool written =
      fileio::WriteFileAtomically(path.string(), reinterpret_cast<const uint8_t*>(text.data()), text.size(), error);
  EXPECT_TRUE(written) << error;
  return written;
}

TEST(AtomicFile, LeftoversOfOneOutputAreRemovedAndNothingElse) {
  const fs::path folder = EmptyFolder("leftovers");
  const fs::path outside = EmptyFolder("outside");
  WriteText(folder / "out.txt", "earlier");
  WriteText(outside / "victim", "keep");
  const struct {
    const char* name;
    bool removed;
  } files[] = {
      {".out.txt.tmp-AbC123", true},    // left by a killed run
      {".out.txt.tmp-zz9ZZ0", true},
      {".out.txt.tmp-abc12", false},    // not mkstemp's six characters
      {".out.txt.tmp-abc1234", false},
      {".out.txt.tmp-ab.d12", false},
      {".other.tmp-AbC123", false},     // another output's
      {"out.txt.tmp-AbC123", false},
      {".out.txt.tmp-Locked", false},   // a live run's (locked below)
  };
  for (const auto& file : files) WriteText(folder / file.name, "partial");
  // Named like a leftover but not a regular file: a link to a file elsewhere, a folder.
  fs::create_symlink(outside / "victim", folder / ".out.txt.tmp-Link00");
  fs::create_directory(folder / ".out.txt.tmp-Dir000");
  WriteText(folder / ".out.txt.tmp-Dir000" / "inside", "keep");
  std::set<std::string> kept = {"out.txt", ".out.txt.tmp-Link00", ".out.txt.tmp-Dir000"};
  // Another user's, when this test may make one.
  if (geteuid() == 0) {
    WriteText(folder / ".out.txt.tmp-Other0", "theirs");
    ASSERT_EQ(chown((folder / ".out.txt.tmp-Other0").c_str(), 65534, 65534), 0);
    kept.insert(".out.txt.tmp-Other0");
  }
  for (const auto& file : files)
    if (!file.removed) kept.insert(file.name);
  const int live = open((folder / ".out.txt.tmp-Locked").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX | LOCK_NB), 0);

  ASSERT_TRUE(Write(folder / "out.txt", "new"));
  close(live);
  EXPECT_EQ(ReadText(folder / "out.txt"), "new");
  EXPECT_EQ(Listing(folder), kept);
  EXPECT_EQ(ReadText(outside / "victim"), "keep");
  EXPECT_EQ(ReadText(folder / ".out.txt.tmp-Dir000" / "inside"), "keep");
  EXPECT_TRUE(fs::is_symlink(folder / ".out.txt.tmp-Link00"));
}

// Real runs: one killed with SIGKILL half way through its write, one still writing while
// another run writes the same output.
TEST(AtomicFile, AKilledRunsTemporaryGoesWithTheNextWriteAndALiveRunsStays) {
  const fs::path folder = EmptyFolder("runs");
  const fs::path out = folder / "out.txt";
  WriteText(out, "earlier");

  const pid_t killed = fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    fileio::AtomicFile file;
    std::string error;
    if (!file.Open(out.string(), error)) _exit(3);
    std::fputs("half of it", file.Stream());
    std::fflush(file.Stream());
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_EQ(Listing(folder).size(), 2u);  // the output and the leftover
  EXPECT_EQ(ReadText(out), "earlier");

  // A live run: has its temporary open while this process writes the output, then commits.
  int toChild[2];
  int fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    fileio::AtomicFile file;
    std::string error;
    if (!file.Open(out.string(), error)) _exit(3);
    std::fputs("from the live run", file.Stream());
    char go = 0;
    if (write(fromChild[1], "o", 1) != 1 || read(toChild[0], &go, 1) != 1) _exit(4);
    _exit(file.Commit(error) ? 0 : 5);
  }
  char opened = 0;
  ASSERT_EQ(read(fromChild[0], &opened, 1), 1);
  ASSERT_TRUE(Write(out, "this run"));
  EXPECT_EQ(ReadText(out), "this run");
  // The killed run's temporary is gone; the live run's is there.
  EXPECT_EQ(Listing(folder).size(), 2u);
  ASSERT_EQ(write(toChild[1], "g", 1), 1);
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadText(out), "from the live run");
  EXPECT_EQ(Listing(folder), std::set<std::string>{"out.txt"});
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
}

}  // namespace
