/*
 * Writes a pixel buffer as a PNG under the first time-stamped name still free. SaveScreenshot
 * tries the names of ScreenshotFileName with a rising retry number, creates the file and hands its
 * descriptor to a stdio stream for the PNG writer; when a later step fails, the file is removed,
 * so no broken picture stays behind.
 */
#include "hosts/sdl/desktop/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "content/png_image.h"

std::string ScreenshotFileName(std::chrono::system_clock::time_point when, int retry) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[64];
  std::strftime(stamp, sizeof(stamp), "%Y-%m-%d-%H%M%S", &local);
  char name[96];
  // Retry 2 at 7 ms past the second ends in "-007-2.png"; the first try has no number.
  if (retry > 0) {
    std::snprintf(name, sizeof(name), "client-%s-%03d-%d.png", stamp, static_cast<int>(millis), retry);
  } else {
    std::snprintf(name, sizeof(name), "client-%s-%03d.png", stamp, static_cast<int>(millis));
  }
  return name;
}

std::optional<std::filesystem::path> SaveScreenshot(const std::filesystem::path& folder, const uint32_t* pixels,
                                                    int32_t width, int32_t height, int32_t pitchPixels,
                                                    std::chrono::system_clock::time_point when) {
  constexpr int kRetries = 100;
  for (int retry = 0; retry < kRetries; ++retry) {
    const std::filesystem::path path = folder / ScreenshotFileName(when, retry);
    // O_EXCL: two shots in one millisecond, or a file of the user's, never get overwritten.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      // Only a taken name is worth another try; a missing or read-only folder would refuse the
      // next one as well.
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
      close(fd);
      unlink(path.c_str());
      return std::nullopt;
    }
    const bool written = content::WritePngPixels(file, pixels, width, height, pitchPixels, content::PngChannels::Rgb);
    // fclose comes first in the test, so the stream is closed even after a failed write; buffered
    // data may also fail only here.
    if (std::fclose(file) != 0 || !written) {
      unlink(path.c_str());
      return std::nullopt;
    }
    return path;
  }
  return std::nullopt;
}
