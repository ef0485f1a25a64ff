// Every tool's command line: --help prints the usage and exits 0, misuse prints one line on
// stderr and exits 2, and neither writes anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

struct Tool {
  const char* name;
  const char* path;
};

const Tool kTools[] = {
    {"spritec", SPRITEC_PATH},         {"spritedump", SPRITEDUMP_PATH}, {"spritesheet", SPRITESHEET_PATH},
    {"client-replay", CLIENT_REPLAY_PATH}, {"worldgen", WORLDGEN_PATH},      {"worldicon", WORLDICON_PATH},
};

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
      const auto folder = EmptyFolder("help");
      const ToolRun run = RunTool(folder, {tool.path, help});
      EXPECT_TRUE(run.exited);
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.out.rfind(std::string("usage: ") + tool.name + " ", 0), 0u) << run.out;
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(Listing(folder).empty());
    }
  }
}

TEST(ToolCommandLine, MisuseIsOneLineOnStderrAndExitCodeTwo) {
  const struct {
    const char* tool;
    std::vector<std::string> args;
    std::string line;  // the start of the one line on stderr
  } cases[] = {
      {"spritec", {"--bogus"}, "spritec: unknown option --bogus"},
      {"spritec", {}, "spritec: missing argument"},
      {"spritec", {"m.json"}, "spritec: missing -o OUT.spr"},
      {"spritec", {"m.json", "-o"}, "spritec: -o needs a value"},
      {"spritec", {"a.json", "b.json", "-o", "x.spr"}, "spritec: unexpected argument b.json"},
      {"spritedump", {"--bogus"}, "spritedump: unknown option --bogus"},
      {"spritedump", {}, "spritedump: missing argument"},
      {"spritedump", {"x.spr", "-o"}, "spritedump: -o needs a value"},
      {"spritesheet", {"--bogus"}, "spritesheet: unknown option --bogus"},
      {"spritesheet", {}, "spritesheet: missing argument"},
      {"spritesheet", {"x.spr"}, "spritesheet: missing -o SHEET.png"},
      {"spritesheet", {"x.spr", "-o", "s.png", "--background", "blue"},
       "spritesheet: --background wants a colour #RRGGBB"},
      {"client-replay", {"--bogus"}, "client-replay: unknown option --bogus"},
      {"client-replay", {"--state"}, "client-replay: --state needs a value"},
      {"client-replay", {"--frames", "many"}, "client-replay: --frames wants a number of frames"},
      {"client-replay", {"--window-frame", "22"},
       "client-replay: --window-frame wants CAPTION,BORDER in pixels (at most 200 and 100)"},
      {"client-replay", {"--fullscreen=yes"}, "client-replay: --fullscreen takes no value"},
      {"client-replay", {"a.txt", "b.txt"}, "client-replay: unexpected argument b.txt"},
      {"worldgen", {"--bogus", "out"}, "worldgen: unknown option --bogus"},
      {"worldgen", {}, "worldgen: missing argument"},
      {"worldicon", {"--bogus", "icon.png"}, "worldicon: unknown option --bogus"},
      {"worldicon", {}, "worldicon: missing argument"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    for (const Tool& tool : kTools)
      if (std::string(tool.name) == c.tool) args.push_back(tool.path);
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.line);
    const auto folder = EmptyFolder("misuse");
    const ToolRun run = RunTool(folder, args);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << run.err;
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Listing(folder).empty());
  }
}

}  // namespace
