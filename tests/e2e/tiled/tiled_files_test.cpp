// Every Tiled case kept as files (tests/data/tiled): each map in a case's folder, converted by
// mapc with each line of its options, must give the world its expected.json writes down, and
// every world written must load in the client. With TILED_CASES_UPDATE=1 the expected files
// are written from what the tools do now instead, for a change that is meant.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/replay_run.h"
#include "tests/support/scratch_files.h"
#include "tiled_cases.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadText;
using tiledcases::Case;

const fs::path kCases = TILED_CASES_DIR;

bool Updating() {
  const char* update = std::getenv("TILED_CASES_UPDATE");
  return update != nullptr && std::string(update) == "1";
}

class TiledFiles : public testing::TestWithParam<Case> {};

TEST_P(TiledFiles, EveryMapGivesTheExpectedWorld) {
  const Case& c = GetParam();
  const fs::path expectedPath = c.folder / "expected.json";
  const fs::path scratch = testsupport::FreshFolder("cases");
  std::string expected = fs::exists(expectedPath) ? ReadText(expectedPath) : "";
  for (const std::string& map : c.maps) {
    std::vector<std::string> notLoaded;
    const std::string actual = tiledcases::Print(tiledcases::Convert(c, map, scratch, notLoaded));
    EXPECT_TRUE(notLoaded.empty()) << c.name << "/" << map << ": the client does not load the world written";
    if (Updating() && map == c.maps.front() && actual != expected) {
      std::ofstream(expectedPath, std::ios::binary) << actual;
      expected = actual;
      std::printf("wrote %s\n", expectedPath.c_str());
    }
    if (expected.empty()) {
      ADD_FAILURE() << c.name << ": no expected.json; TILED_CASES_UPDATE=1 writes it from what the tools do now";
      return;
    }
    EXPECT_TRUE(actual == expected) << c.name << "/" << map << " differs from " << c.name << "/expected.json:\n"
                                << tiledcases::LineDiff(expected, actual);
  }
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// A folder moved or misnamed would otherwise leave the suite with nothing to run.
TEST(TiledFilesFolder, IsFoundWithItsCases) { EXPECT_FALSE(tiledcases::FindCases(kCases).empty()) << kCases; }

INSTANTIATE_TEST_SUITE_P(Cases, TiledFiles, testing::ValuesIn(tiledcases::FindCases(kCases)), CaseName);

}  // namespace
