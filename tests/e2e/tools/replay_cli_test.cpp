// isowalk-replay's own failures follow the other tools while its exit code otherwise stays the
// client's: a script it cannot use or an output it refuses ends it with one line and 1 before
// the client starts, writing nothing; an output that cannot be written makes a clean run fail
// and leaves a failing client's code; misuse is 2.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

using testsupport::EmptyFolder;
using testsupport::WriteText;

// Far below the process runner's own limit: a refusal is immediate, and two frames of the
// sample world take a fraction of a second even in a sanitizer build.
constexpr std::chrono::seconds kQuick{20};

// The sample world, made once and copied for each case.
const fs::path& SampleWorld() {
  static const fs::path world = [] {
    const fs::path folder = EmptyFolder("replay_world");
    const ToolRun run = RunTool(folder, {WORLDGEN_PATH, "."});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return folder;
  }();
  return world;
}

enum class Writes { Nothing, Anything };

struct Case {
  const char* name;
  const char* script;  // written to script.txt; null: no script.txt
  std::vector<std::string> args;
  int exitCode;
  std::string line;  // what stderr holds after "isowalk-replay: " (empty: stderr is empty)
  Writes writes;     // Nothing: the folder and every file in it are as they were
};

const Case kCases[] = {
    // A clean run, for contrast: the client's 0, nothing on stderr.
    {"clean run", "2 shot a.png\n", {"--state", "s.json", "script.txt"}, 0, "", Writes::Anything},

    // An output that is an input, refused before the client starts.
    {"state is the script", "2 shot a.png\n", {"--state", "script.txt", "script.txt"}, 1,
     "script.txt: is the script itself; choose another output", Writes::Nothing},
    {"state is the script by another name", "2 shot a.png\n", {"--state", "./script.txt", "script.txt"}, 1,
     "./script.txt: is the script itself; choose another output", Writes::Nothing},
    {"shot is the script", "2 shot script.txt\n", {"script.txt"}, 1,
     "script.txt: is the script itself; choose another output", Writes::Nothing},
    {"script state is the script", "1 shot a.png\n2 state script.txt\n", {"script.txt"}, 1,
     "script.txt: is the script itself; choose another output", Writes::Nothing},
    {"memory log is the script", "2 shot a.png\n", {"--memory", "script.txt", "script.txt"}, 1,
     "script.txt: is the script itself; choose another output", Writes::Nothing},
    {"state is the map", "2 shot a.png\n", {"--state", "map_01.map", "script.txt"}, 1,
     "map_01.map: is the data folder's map_01.map; choose another output", Writes::Nothing},
    {"shot is the sprite list", "2 shot SpriteList.txt\n", {"script.txt"}, 1,
     "SpriteList.txt: is the data folder's SpriteList.txt; choose another output", Writes::Nothing},
    {"shot is a sprite file", "2 shot walker.spr\n", {"script.txt"}, 1,
     "walker.spr: is the sprite file walker.spr of the data folder; choose another output", Writes::Nothing},

    // A script that cannot be read: refused at once, never waited on or read without end.
    {"missing script", nullptr, {"missing.txt"}, 1,
     "missing.txt: cannot open the file (No such file or directory)", Writes::Nothing},
    {"FIFO as script", nullptr, {"fifo"}, 1, "fifo: cannot open the file (not a regular file)", Writes::Nothing},
    {"device as script", nullptr, {"/dev/zero"}, 1, "/dev/zero: cannot open the file (not a regular file)",
     Writes::Nothing},
    {"folder as script", nullptr, {"folder"}, 1, "folder: cannot open the file (Is a directory)", Writes::Nothing},
    {"mistake in the script", "2 shot a.png\n3 jump\n", {"script.txt"}, 1, "script.txt: line 2: unknown event 'jump'",
     Writes::Nothing},
    {"control characters in the script", "2 key \x01\x7f down\n", {"script.txt"}, 1,
     "script.txt: line 1: unknown key '\\u0001\\u007f'", Writes::Nothing},
    {"line break in the script's name", nullptr, {"no\nscript"}, 1,
     "no\\nscript: cannot open the file (No such file or directory)", Writes::Nothing},

    // An output that cannot be written: the client ran, the run failed.
    {"state in a missing folder", "2 shot a.png\n", {"--state", "none/s.json", "script.txt"}, 1,
     "cannot write none/s.json (No such file or directory)", Writes::Anything},
    {"state is a folder", "2 shot a.png\n", {"--state", "folder", "script.txt"}, 1,
     "cannot write folder (it is a folder)", Writes::Anything},
    {"shot in a missing folder", "2 shot none/a.png\n", {"script.txt"}, 1,
     "cannot write none/a.png (No such file or directory)", Writes::Anything},
    {"shot on a full disk", "2 shot /dev/full\n", {"script.txt"}, 1,
     "cannot write /dev/full (No space left on device)", Writes::Anything},
    {"script state in a missing folder", "2 state none/s.json\n", {"script.txt"}, 1,
     "cannot write none/s.json (No such file or directory)", Writes::Anything},
    {"memory log in a missing folder", "2 shot a.png\n", {"--memory", "none/m.txt", "script.txt"}, 1,
     "cannot write none/m.txt (No such file or directory)", Writes::Nothing},
    {"line break in an output's name", "2 shot a.png\n", {"--state", "none\n/s.json", "script.txt"}, 1,
     "cannot write none\\n/s.json (No such file or directory)", Writes::Anything},
    // A client that failed keeps its own code: the client's -1 says more than the tool's 1.
    {"client's -1 and an unwritable state", "2 quit -1\n", {"--state", "none/s.json", "script.txt"}, 255,
     "cannot write none/s.json (No such file or directory)", Writes::Anything},

    // Misuse: 2, before anything is read.
    {"unknown option", nullptr, {"--bogus", "script.txt"}, 2,
     "unknown option --bogus (try 'isowalk-replay --help')", Writes::Nothing},
    {"bad option value", nullptr, {"--screen", "1x1", "script.txt"}, 2,
     "--screen wants WxH, at least 640x480 and at most 16384x16384 (try 'isowalk-replay --help')", Writes::Nothing},
    {"two scripts", nullptr, {"a.txt", "b.txt"}, 2, "unexpected argument b.txt (try 'isowalk-replay --help')",
     Writes::Nothing},
};

// Every file under `folder` with its bytes, to tell that nothing was written.
std::vector<std::pair<std::string, std::string>> Contents(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> contents;
  for (const std::string& name : Listing(folder)) {
    const fs::path path = folder / name;
    contents.emplace_back(name, fs::is_regular_file(fs::symlink_status(path)) ? ReadFileText(path) : "");
  }
  return contents;
}

TEST(ReplayCommandLine, OwnFailuresFollowTheToolsAndTheClientKeepsItsCode) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = EmptyFolder("replay_case");
    fs::copy(SampleWorld(), folder, fs::copy_options::recursive);
    if (c.script != nullptr) WriteText(folder / "script.txt", c.script);
    fs::create_directory(folder / "folder");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    const auto before = Contents(folder);

    std::vector<std::string> args = {CLIENT_REPLAY_PATH, "--frames", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = testsupport::RunProcess(args, folder, kQuick);
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (c.line.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err, "isowalk-replay: " + c.line + "\n");
    }
    EXPECT_EQ(run.out, "");
    if (c.writes == Writes::Nothing) {
      EXPECT_EQ(Contents(folder), before);
    }
  }
}

TEST(ReplayCommandLine, HelpPrintsTheUsageAndTheExitCodes) {
  const fs::path folder = EmptyFolder("replay_help");
  const ToolRun run = RunTool(folder, {CLIENT_REPLAY_PATH, "--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("usage: isowalk-replay ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("Exit code: the client's"), std::string::npos) << run.out;
  EXPECT_TRUE(Listing(folder).empty());
}

}  // namespace
