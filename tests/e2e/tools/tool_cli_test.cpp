// Every tool's command line: --help prints the usage and exits 0, misuse prints one line on
// stderr and exits 2, and neither writes anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

// One program under test. The name does three jobs: it must equal the file name of the path, it
// must open the usage text, and it is the key by which a misuse case finds its program.
struct Tool {
  const char* name;
  const char* path;
};

// The paths come from macros that are not defined here. A tool added to this table gets the help
// test at once, but misuse is tested only for tools that have rows in the table below.
const Tool kTools[] = {
    {"isowalk-spritec", SPRITEC_PATH},
    {"isowalk-spritedump", SPRITEDUMP_PATH},
    {"isowalk-spritesheet", SPRITESHEET_PATH},
    {"isowalk-replay", CLIENT_REPLAY_PATH},
    {"worldgen", WORLDGEN_PATH},
    {"worldicon", WORLDICON_PATH},
};

// Deletes whatever stands under the current directory by that name and makes it anew. Callers
// reuse one name for each run, so a file left by one tool would otherwise be blamed on the next.
std::filesystem::path EmptyFolder(const std::string& name) {
  const auto folder = std::filesystem::current_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(ToolCommandLine, HelpPrintsTheUsageAndWritesNothing) {
  for (const Tool& tool : kTools) {
    for (const char* help : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(tool.name) + " " + help);
      // The usage names the program by the name it is built and installed under.
      EXPECT_EQ(std::filesystem::path(tool.path).filename(), tool.name);
      const auto folder = EmptyFolder("help");
      const ToolRun run = RunTool(folder, {tool.path, help});
      EXPECT_TRUE(run.exited);
      EXPECT_EQ(run.exitCode, 0);
      // Searching backwards from position 0 can match only at the very start, so 0 means "begins
      // with". The space after the name keeps a longer name from passing.
      EXPECT_EQ(run.out.rfind(std::string("usage: ") + tool.name + " ", 0), 0u) << run.out;
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(Listing(folder).empty());
    }
  }
}

// The files the cases name don't exist in the fresh folder, so the expected complaint about an
// argument must come before any complaint about a missing input.
TEST(ToolCommandLine, MisuseIsOneLineOnStderrAndExitCodeTwo) {
  const struct {
    const char* tool;
    std::vector<std::string> args;
    // Only a prefix is compared, so a tool may add a hint after it; IsOneLine then checks that the
    // hint stays on the same line.
    std::string line;  // the start of the one line on stderr
  } cases[] = {
      {"isowalk-spritec", {"--bogus"}, "isowalk-spritec: unknown option --bogus"},
      {"isowalk-spritec", {}, "isowalk-spritec: missing argument"},
      {"isowalk-spritec", {"m.json"}, "isowalk-spritec: missing -o OUT.spr"},
      {"isowalk-spritec", {"m.json", "-o"}, "isowalk-spritec: -o needs a value"},
      {"isowalk-spritec", {"a.json", "b.json", "-o", "x.spr"}, "isowalk-spritec: unexpected argument b.json"},
      {"isowalk-spritedump", {"--bogus"}, "isowalk-spritedump: unknown option --bogus"},
      {"isowalk-spritedump", {}, "isowalk-spritedump: missing argument"},
      {"isowalk-spritedump", {"x.spr", "-o"}, "isowalk-spritedump: -o needs a value"},
      {"isowalk-spritesheet", {"--bogus"}, "isowalk-spritesheet: unknown option --bogus"},
      {"isowalk-spritesheet", {}, "isowalk-spritesheet: missing argument"},
      {"isowalk-spritesheet", {"x.spr"}, "isowalk-spritesheet: missing -o SHEET.png"},
      {"isowalk-spritesheet", {"x.spr", "-o", "s.png", "--background", "blue"},
       "isowalk-spritesheet: --background wants a colour #RRGGBB"},
      {"isowalk-replay", {"--bogus"}, "isowalk-replay: unknown option --bogus"},
      {"isowalk-replay", {"--state"}, "isowalk-replay: --state needs a value"},
      {"isowalk-replay", {"--frames", "many"}, "isowalk-replay: --frames wants a number of frames"},
      {"isowalk-replay", {"--window-frame", "22"},
       "isowalk-replay: --window-frame wants CAPTION,BORDER in pixels (at most 200 and 100)"},
      {"isowalk-replay", {"--fullscreen=yes"}, "isowalk-replay: --fullscreen takes no value"},
      {"isowalk-replay", {"a.txt", "b.txt"}, "isowalk-replay: unexpected argument b.txt"},
      {"worldgen", {"--bogus", "out"}, "worldgen: unknown option --bogus"},
      {"worldgen", {}, "worldgen: missing argument"},
      {"worldicon", {"--bogus", "icon.png"}, "worldicon: unknown option --bogus"},
      {"worldicon", {}, "worldicon: missing argument"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    // The program's path must come first, as RunTool runs args[0]. A case whose tool is not
    // spelled as in kTools adds no path, and its first argument would be run instead.
    for (const Tool& tool : kTools)
      if (std::string(tool.name) == c.tool) args.push_back(tool.path);
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.line);
    const auto folder = EmptyFolder("misuse");
    const ToolRun run = RunTool(folder, args);
    EXPECT_TRUE(run.exited);
    // RunProcess's child exits with 126 or 127 when it cannot start the program, so a wrong path
    // fails here too.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << run.err;
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    EXPECT_EQ(run.out, "");
    // Some cases name an output, such as x.spr or s.png, and a refused command must not have
    // created it.
    EXPECT_TRUE(Listing(folder).empty());
  }
}

}  // namespace
