/*
 * Copies a picture on the calling thread and leaves the PNG work to one asynchronous task a shot.
 * The tasks use done_ through `this`, so the destructor waits for them; several may call done_ at
 * once, and Save calls it itself when it refuses a picture.
 */
#include "hosts/sdl/desktop/screenshot_writer.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "hosts/sdl/desktop/screenshot.h"

ScreenshotWriter::ScreenshotWriter(std::function<std::filesystem::path()> folder,
                                   std::function<void(const std::optional<std::filesystem::path>&)> done)
    : folder_(std::move(folder)), done_(std::move(done)) {}

ScreenshotWriter::~ScreenshotWriter() {
  for (std::future<void>& shot : pending_) shot.wait();
}

void ScreenshotWriter::Save(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchPixels) {
  if (pixels == nullptr || width <= 0 || height <= 0 || pitchPixels < width) {
    if (done_) done_(std::nullopt);
    return;
  }
  // The name carries the moment of the key, not of the write.
  const auto when = std::chrono::system_clock::now();
  std::vector<uint32_t> copy(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Row by row, to drop the padding: with width 3 and pitch 4, row 2 starts at pixel 8 of the
  // source and 6 of the copy.
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitchPixels);
    std::copy(row, row + width, copy.begin() + static_cast<ptrdiff_t>(y) * width);
  }
  const std::filesystem::path folder = folder_ ? folder_() : std::filesystem::path(".");
  // Finished shots are dropped without blocking, so the list does not grow with every shot.
  std::erase_if(pending_, [](const std::future<void>& shot) {
    return shot.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  // The future must be kept: one from std::async waits in its destructor, so discarding it would
  // hold up the frame.
  pending_.push_back(std::async(std::launch::async, [this, folder, when, width, height, picture = std::move(copy)] {
    const auto saved = SaveScreenshot(folder, picture.data(), width, height, width, when);
    if (done_) done_(saved);
  }));
}
