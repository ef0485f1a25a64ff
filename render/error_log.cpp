#include "render/error_log.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

bool AppendErrorLog(const std::string& line) {
  FILE* log = std::fopen("ErrLog.txt", "a+");
  if (log == nullptr) return false;
  std::fputs(line.c_str(), log);
  std::fputc('\n', log);
  std::fclose(log);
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
