// Tiled file cases (tests/data/tiled) whose point is how Tiled draws them, converted by mapc,
// drawn by mapshot and compared block by block with tmxrasterizer's picture of the same file:
// wide tiles that overlap their neighbours in one layer, under every render order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "rasterizer_path.h"
#include "content/png_image.h"
#include "tests/support/picture_agreement.h"
#include "tests/support/process_run.h"
#include "tests/support/replay_run.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

struct FileCase {
  const char* folder;  // under tests/data/tiled
  const char* map;
};

TEST(TiledRasterizer, FileCasesLookAsTiledDrawsThem) {
  const fs::path rasterizer = FindRasterizer();
  if (rasterizer.empty()) GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed: no reference pictures";
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const fs::path cases = TILED_CASES_DIR;
  const fs::path folder = testsupport::FreshFolder("rasterizer_cases");
  // The maps name their tilesets and images as "../shared/...".
  fs::copy(cases / "shared", folder / "shared", fs::copy_options::recursive);
  // Tiled draws isometric maps in one order whatever their render order says: so must we.
  const std::vector<FileCase> files = {
      {"renderorder", "right-down.tmx"},
      {"renderorder", "right-up.tmj"},
      {"renderorder", "left-down.tmj"},
      {"renderorder", "left-up.tmx"},
  };
  for (const FileCase& c : files) {
    SCOPED_TRACE(c.map);
    fs::create_directories(folder / c.folder);
    const fs::path map = folder / c.folder / c.map;
    fs::copy(cases / c.folder / c.map, map, fs::copy_options::overwrite_existing);
    const std::string stem = fs::path(c.map).stem().string() + fs::path(c.map).extension().string().substr(1);
    const fs::path data = folder / (stem + "_data");
    const auto convert = testsupport::RunTool(testsupport::MapcPath(), {map.string(), "-o", data.string()});
    ASSERT_EQ(convert.exitCode, 0) << convert.errors;
    const fs::path mine = folder / (stem + "_mapshot.png");
    const auto shot = testsupport::RunTool(testsupport::MapshotPath(), {data.string(), "-o", mine.string()});
    ASSERT_EQ(shot.exitCode, 0) << shot.errors;
    const fs::path reference = folder / (stem + "_tiled.png");
    const testsupport::ProcessResult tiled = testsupport::RunProcess(
        {rasterizer.string(), "--scale", "0.625", map.string(), reference.string()}, folder);
    ASSERT_TRUE(tiled.exited && tiled.exitCode == 0) << tiled.err;
    content::RgbaImage a, b;
    std::string error;
    ASSERT_TRUE(content::ReadPngFile(mine.string(), a, error)) << error;
    ASSERT_TRUE(content::ReadPngFile(reference.string(), b, error)) << error;
    const testsupport::Agreement agreement = testsupport::ComparePictures(a, b);
    std::printf("%-16s %5.1f %% of %d blocks agree (shift %d, %d)\n", c.map, agreement.Fraction() * 100,
                agreement.blocks, agreement.shiftX, agreement.shiftY);
    EXPECT_GE(agreement.Fraction(), 0.95);
  }
}

}  // namespace
