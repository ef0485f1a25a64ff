#include "render/report_fatal_error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/error_log.h"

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
  const std::string line = FormatMessage(format, errorCode);
  // A read-only or full data folder must not turn a fatal error into a silent success.
  if (!AppendErrorLog(line)) {
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
  }
  // A failure, so that a launcher or a script can tell it from a normal quit (exit code 0).
  std::exit(1);
}
