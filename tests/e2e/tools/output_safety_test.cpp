// What the sprite tools do to the files they write when things go wrong: a write that fails
// half way (the file size limit standing in for a full disk) leaves the earlier file byte for
// byte, a symlink at the output is replaced and never written through, an output that is the
// input is refused, a dump that cannot reach standard output fails, and a path with a line
// break stays on one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/png_image.h"
#include "content/sprite_writer.h"
#include "tests/support/scratch_files.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

using testsupport::EmptyFolder;
using testsupport::WriteText;

// A sprite of 64 x 48 frames, large enough that its dump and its sheet pass the size limit.
SpriteFile BigSprite() {
  SpriteFile file;
  SpriteFileFrame frame;
  frame.width = 64;
  frame.height = 48;
  frame.hasPixels = true;
  for (uint32_t i = 0; i < 64u * 48u; ++i) frame.pixels.push_back(i * 2654435761u);
  file.actions.push_back({"walk", 0, {frame, frame, frame}});
  file.actions.push_back({"stand", 1, {frame}});
  return file;
}

// A folder with the inputs of each tool and an earlier, good output of each.
fs::path Prepared(const std::string& name) {
  const fs::path folder = EmptyFolder(name);
  const SpriteFile sprite = BigSprite();
  EXPECT_TRUE(WriteSpriteFile((folder / "in.spr").string(), sprite));
  content::RgbaImage image;
  image.width = 64;
  image.height = 48;
  for (uint32_t i = 0; i < 64u * 48u; ++i)
    image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 3), 7, 255});
  std::string error;
  EXPECT_TRUE(content::WritePngFile((folder / "a.png").string(), image, error)) << error;
  WriteText(folder / "m.json", R"({"actions": [{"name": "a", "direction": 0, "frames": [{"image": "a.png"}, {"image": "a.png"}]}]})");
  for (const char* earlier : {"out.spr", "out.json", "out.png"}) WriteText(folder / earlier, "earlier output");
  return folder;
}

struct ToolCase {
  const char* name;
  std::vector<std::string> args;  // writes `output`
  const char* output;
};

const ToolCase kTools[] = {
    {"spritec", {SPRITEC_PATH, "m.json", "-o", "out.spr"}, "out.spr"},
    {"spritedump", {SPRITEDUMP_PATH, "in.spr", "-o", "out.json"}, "out.json"},
    {"spritesheet", {SPRITESHEET_PATH, "in.spr", "-o", "out.png"}, "out.png"},
};

TEST(OutputSafety, AFailedWriteLeavesTheEarlierFileAndNoTemporary) {
  for (const ToolCase& tool : kTools) {
    SCOPED_TRACE(tool.name);
    const fs::path folder = Prepared(std::string("full_") + tool.name);
    const auto before = Listing(folder);
    std::vector<std::string> args = {"/bin/sh", "-c", "ulimit -f 2; trap '' XFSZ; exec \"$0\" \"$@\""};
    args.insert(args.end(), tool.args.begin(), tool.args.end());
    const ToolRun run = RunTool(folder, args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileText(folder / tool.output), "earlier output");
    EXPECT_EQ(Listing(folder), before);
  }
}

TEST(OutputSafety, ASymlinkAtTheOutputIsReplacedNotWrittenThrough) {
  for (const ToolCase& tool : kTools) {
    SCOPED_TRACE(tool.name);
    const fs::path folder = Prepared(std::string("link_") + tool.name);
    WriteText(folder / "target.txt", "keep me");
    fs::remove(folder / tool.output);
    fs::create_symlink("target.txt", folder / tool.output);
    const ToolRun run = RunTool(folder, tool.args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileText(folder / "target.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder / tool.output));
    EXPECT_GT(fs::file_size(folder / tool.output), 100u);
  }
}

TEST(OutputSafety, AnOutputThatIsTheInputIsRefused) {
  const struct {
    std::vector<std::string> args;
    const char* input;
  } cases[] = {
      {{SPRITEC_PATH, "m.json", "-o", "m.json"}, "m.json"},
      {{SPRITEC_PATH, "m.json", "-o", "./link.json"}, "m.json"},  // the same file by another name
      {{SPRITEDUMP_PATH, "in.spr", "-o", "in.spr"}, "in.spr"},
      {{SPRITESHEET_PATH, "in.spr", "-o", "in.spr"}, "in.spr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " -o " + c.args.back());
    const fs::path folder = Prepared("same");
    fs::create_symlink("m.json", folder / "link.json");
    const std::string before = ReadFileText(folder / c.input);
    const ToolRun run = RunTool(folder, c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("choose another output"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileText(folder / c.input), before);
  }
}

// /dev/full takes no byte: the dump is not there, so the run is not a success.
TEST(OutputSafety, ADumpThatCannotBeWrittenFails) {
  const fs::path folder = Prepared("devfull");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full", SPRITEDUMP_PATH, "in.spr"},
        std::vector<std::string>{SPRITEDUMP_PATH, "in.spr", "-o", "/dev/full"}}) {
    const ToolRun run = RunTool(folder, args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
  }
  // The client's state file likewise (the replay tool writes it with the client's writer).
  const fs::path world = EmptyFolder("devfull_world");
  ASSERT_EQ(RunTool(world, {WORLDGEN_PATH, "."}).exitCode, 0);
  const ToolRun replay = RunTool(world, {CLIENT_REPLAY_PATH, "--frames", "2", "--state", "/dev/full"});
  EXPECT_EQ(replay.exitCode, 1) << replay.err;
  EXPECT_NE(replay.err.find("cannot write /dev/full"), std::string::npos) << replay.err;
}

TEST(OutputSafety, PathsWithLineBreaksStayOnOneLine) {
  const fs::path folder = Prepared("newline");
  for (const std::vector<std::string>& args : {
           std::vector<std::string>{SPRITEC_PATH, "no\nsuch.json", "-o", "x.spr"},
           std::vector<std::string>{SPRITEDUMP_PATH, "no\nsuch.spr"},
           std::vector<std::string>{SPRITESHEET_PATH, "no\nsuch.spr", "-o", "x.png"},
           std::vector<std::string>{SPRITESHEET_PATH, "in.spr", "-o", "no\nfolder/x.png"},
           std::vector<std::string>{SPRITEDUMP_PATH, "in.spr", "--bad\noption"},
       }) {
    const ToolRun run = RunTool(folder, args);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("\\n"), std::string::npos) << run.err;
  }
}

}  // namespace
