#include "render/error_log.h"

#include <cstdio>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif
#include <filesystem>
#include <system_error>

namespace {

// Opened for appending; on Linux a symlink named ErrLog.txt is not followed, so a data folder
// from elsewhere cannot make the client append to some other file of the user's.
FILE* OpenLog() {
#ifdef _WIN32
  return std::fopen("ErrLog.txt", "a+");
#else
  const int fd = open("ErrLog.txt", O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* log = fdopen(fd, "a");
  if (log == nullptr) close(fd);
  return log;
#endif
}

}  // namespace

bool AppendErrorLog(const std::string& line) {
  FILE* log = OpenLog();
  if (log == nullptr) return false;
  std::fputs(line.c_str(), log);
  std::fputc('\n', log);
  // A line lost to a full disk counts as not logged, so that the caller says it elsewhere.
  const bool written = std::ferror(log) == 0;
  if (std::fclose(log) != 0 || !written) return false;
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  return true;
}

void ReportUnreadableFile(const char* fileName) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  const std::string line = std::string("Cannot read \"") + fileName + "\" in the working folder \"" +
                           (error ? std::string("?") : folder.string()) + "\".";
  if (!AppendErrorLog(line)) {
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
  }
}

void ReportDataWarning(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
