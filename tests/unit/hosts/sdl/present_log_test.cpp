#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/sdl/present_log.h"

namespace platform::sdl {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PresentLog, RecordsTheRowsThatChangedSinceTheLastFrame) {
  const std::filesystem::path path = testing::TempDir() + "present_log_rows.txt";
  std::filesystem::remove(path);
  // 3 x 6 pixels in rows of 4: the fourth pixel of each row lies outside the image.
  std::vector<uint32_t> pixels(4 * 6, 0x101010);
  const ImageView image{pixels.data(), 3, 6, 4};
  {
    std::unique_ptr<PresentLog> log = PresentLog::Open(path.string());
    ASSERT_NE(log, nullptr);
    log->Record(10, image);  // the first frame changes every row
    log->Record(20, image);
    pixels[4 * 2 + 1] = 0xFF;  // rows 2 and 5 change
    pixels[4 * 5 + 2] = 0xFF;
    log->Record(30, image);
    pixels[4 * 3 + 3] = 0xFF;  // outside the image: no change
    log->Record(40, image);
    log->Record(50, ImageView{pixels.data(), 4, 2, 4});  // another size: all of it is new
  }
  EXPECT_EQ(ReadAll(path), "10 0 5\n20 -1 -1\n30 2 5\n40 -1 -1\n50 0 1\n");
}

TEST(PresentLog, AFileThatCannotBeOpenedGivesNoLog) {
  EXPECT_EQ(PresentLog::Open(testing::TempDir() + "no/such/folder/log.txt"), nullptr);
}

}  // namespace
}  // namespace platform::sdl
