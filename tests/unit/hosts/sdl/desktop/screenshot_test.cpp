/*
 * Checks that a pixel buffer reaches disk as a PNG that decodes to the same colours, through a
 * direct save, a writer object and the PNG function itself. One small picture with padded rows
 * feeds the screenshot tests, which read the files back and compare pixels. The writer reports
 * through a callback, and its results are examined only after it is destroyed, because that is
 * what ends the outstanding saves.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <filesystem>
#include <regex>
#include <vector>

#include "content/png_image.h"
#include "hosts/sdl/desktop/screenshot.h"
#include "hosts/sdl/desktop/screenshot_writer.h"
#include "tests/support/replay_run.h"

namespace fs = std::filesystem;

namespace {

// A 5 x 3 image inside rows of 8 pixels, with a top byte that a picture must not show.
std::vector<uint32_t> Pixels() {
  // The three columns past the picture stay white, so a wrong row length shows: with rows of 5,
  // pixel (0, 1) would come from index 5 and read 0xFFFFFF instead of 0x006401.
  std::vector<uint32_t> pixels(8 * 3, 0xFFFFFFFFu);
  // The largest products are 4 * 50 = 200 and 2 * 100 = 200, so no channel spills into its
  // neighbour; pixel (4, 2) is 0xABC8C806.
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 5; ++x) pixels[y * 8 + x] = 0xAB000000u | (x * 50) << 16 | (y * 100) << 8 | (x + y);
  return pixels;
}

TEST(Screenshot, NameCarriesTheTimeAndRetriesAreNumbered) {
  const auto when = std::chrono::system_clock::now();
  const std::regex pattern(R"(client-\d{4}-\d{2}-\d{2}-\d{6}-\d{3}(-\d+)?\.png)");
  EXPECT_TRUE(std::regex_match(ScreenshotFileName(when, 0), pattern)) << ScreenshotFileName(when, 0);
  EXPECT_TRUE(std::regex_match(ScreenshotFileName(when, 3), pattern));
  EXPECT_NE(ScreenshotFileName(when, 0), ScreenshotFileName(when, 1));
}

TEST(Screenshot, WritesThePixelsAndNeverOverwrites) {
  const fs::path folder = testsupport::FreshFolder("shots");
  const std::vector<uint32_t> pixels = Pixels();
  const auto when = std::chrono::system_clock::now();
  const auto first = SaveScreenshot(folder, pixels.data(), 5, 3, 8, when);
  const auto second = SaveScreenshot(folder, pixels.data(), 5, 3, 8, when);  // the same millisecond
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  for (const fs::path& path : {*first, *second}) {
    testsupport::Image image;
    ASSERT_TRUE(testsupport::ReadPng(path, image)) << path;
    ASSERT_EQ(image.width, 5);
    ASSERT_EQ(image.height, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(image.At(x, y), pixels[y * 8 + x] & 0xFFFFFFu) << x << "," << y;
  }
  EXPECT_FALSE(SaveScreenshot(folder / "missing", pixels.data(), 5, 3, 8, when).has_value());
  EXPECT_FALSE(SaveScreenshot(folder, pixels.data(), 0, 3, 8, when).has_value());
  // A failed write leaves no empty file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST(ScreenshotWriter, WritesACopyTakenAtTheCallAndFinishesEveryShot) {
  const fs::path folder = testsupport::FreshFolder("writer");
  std::vector<uint32_t> pixels = Pixels();
  std::vector<fs::path> written;
  int failed = 0;
  std::mutex lock;
  {
    // What the callbacks capture is declared before the writer and so outlives it; the vector and
    // counter are read without the lock once this block has closed.
    ScreenshotWriter writer([&] { return folder; },
                            [&](const std::optional<fs::path>& saved) {
                              std::lock_guard<std::mutex> guard(lock);
                              if (saved) written.push_back(*saved); else ++failed;
                            });
    writer.Save(pixels.data(), 5, 3, 8);
    // The frame goes on drawing into the same memory at once.
    std::fill(pixels.begin(), pixels.end(), 0u);
    writer.Save(pixels.data(), 5, 3, 8);
    writer.Save(nullptr, 5, 3, 8);
  }
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(failed, 1);
  const std::vector<uint32_t> original = Pixels();
  // No order of completion is assumed: one file must show 0xC8C806 at (4, 2), as at the first
  // call, and the other must be black in all 15 pixels.
  int firstPictures = 0;
  for (const fs::path& path : written) {
    testsupport::Image image;
    ASSERT_TRUE(testsupport::ReadPng(path, image)) << path;
    if (image.At(4, 2) == (original[2 * 8 + 4] & 0xFFFFFFu)) {
      ++firstPictures;
    } else {
      EXPECT_EQ(image.Count(0, 0, 0, 5, 3), 15) << path;
    }
  }
  EXPECT_EQ(firstPictures, 1);
}

TEST(PngFile, AlphaComesFromTheTopByte) {
  const fs::path path = testsupport::FreshFolder("png") / "rgba.png";
  const std::vector<uint32_t> pixels = {0x00FF0000u, 0x80102030u, 0xFF0000FFu};
  ASSERT_TRUE(content::WritePngPixelsFile(path.string(), pixels.data(), 3, 1, 3, content::PngChannels::Rgba));
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str()));
  // Must come before the next assignment, which replaces the format found in the file with the one
  // wanted for reading.
  EXPECT_TRUE(png.format & PNG_FORMAT_FLAG_ALPHA);
  png.format = PNG_FORMAT_BGRA;  // little-endian words of 0xAARRGGBB
  std::vector<uint32_t> read(3);
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, read.data(), 0, nullptr));
  EXPECT_EQ(read, pixels);
  EXPECT_FALSE(content::WritePngPixelsFile((path.parent_path() / "no" / "x.png").string(), pixels.data(), 3, 1, 3, content::PngChannels::Rgb));
}

}  // namespace
