// Replays every input kept under fuzz/regressions/<target>/ through the fuzz target's function:
// each once crashed, hung or broke a rule, and must now run clean under ASan and UBSan. Every
// target returns 0 and reports a broken rule by aborting (as libFuzzer needs), so a test here
// can only fail by a crash, a sanitizer report or a hang: that is the point of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_entry.h"

namespace {

struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
    {"sprite_file", FuzzSpriteFile},
    {"sprite_list", FuzzSpriteList},
    {"map_file", FuzzMapFile},
    {"window_messages", FuzzWindowMessages},
    {"sprite_manifest", FuzzSpriteManifest},
    {"tiled_map", FuzzTiledMap},
    {"png_image", FuzzPngImage},
    {"tiled_nesting", FuzzTiledNesting},
    {"amplification", FuzzAmplification},
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

class FuzzRegressionTest : public testing::TestWithParam<Target> {};

TEST_P(FuzzRegressionTest, EveryKeptInputRunsClean) {
  const Target& target = GetParam();
  // The empty input always, then every kept one in name order.
  EXPECT_EQ(target.run(nullptr, 0), 0);
  const std::filesystem::path folder = std::filesystem::path(CLIENT_FUZZ_REGRESSIONS) / target.name;
  std::vector<std::filesystem::path> inputs;
  if (std::filesystem::is_directory(folder)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
