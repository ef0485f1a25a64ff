// A record of every presented frame, for measuring the client from outside (bench/window):
// one line per present, "<steady-clock microseconds> <first changed row> <last changed row>",
// the rows of the program's image that differ from the frame before (-1 -1 when none did).
// The steady clock is the system's monotonic clock, so another process can compare its own
// timestamps (a key it sent) with these.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform::sdl {

class PresentLog {
 public:
  // Appends to `path`; nullptr when it cannot be opened (the reason on stderr).
  static std::unique_ptr<PresentLog> Open(const std::string& path);

  void Record(uint64_t steadyMicroseconds, const ImageView& image);

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  explicit PresentLog(std::FILE* file) : file_(file) {}

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::vector<uint32_t> previous_;  // the last frame, rows packed
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace platform::sdl
