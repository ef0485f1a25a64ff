#include "render/report_fatal_error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// "%d" stands for the code; anything else in the message is written as it is, so a message
// can never be misread as a format.
std::string FormatMessage(const char* format, int32_t errorCode) {
  std::string line(format);
  const auto at = line.find("%d");
  if (at != std::string::npos) line.replace(at, 2, std::to_string(errorCode));
  return line;
}

}  // namespace

void ReportFatalError(const char* format, int32_t errorCode) {
  FILE* log = std::fopen("ErrLog.txt", "a+");
  if (log == nullptr) return;
  const std::string line = FormatMessage(format, errorCode) + "\n";
  std::fputs(line.c_str(), log);
  std::fclose(log);
  std::exit(0);
}
