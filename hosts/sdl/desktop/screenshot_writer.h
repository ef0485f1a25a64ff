// Saves F12's pictures on worker threads: the frame that asked for one only copies the
// picture, so the frames after it keep their pace and the frame rate the HUD shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <future>
#include <vector>

class ScreenshotWriter {
 public:
  // `folder` is asked at each shot (the user may make a pictures folder while playing);
  // `done` hears the path written, or nothing, on the worker thread.
  ScreenshotWriter(std::function<std::filesystem::path()> folder,
                   std::function<void(const std::optional<std::filesystem::path>&)> done);
  // Waits until every shot is written.
  ~ScreenshotWriter();

  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

  // Copies the picture and starts writing it.
  void Save(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchPixels);

 private:
  std::function<std::filesystem::path()> folder_;
  std::function<void(const std::optional<std::filesystem::path>&)> done_;
  std::vector<std::future<void>> pending_;  // shots still being written
};
