#include "render/report_fatal_error.h"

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
  if (!AppendErrorLog(FormatMessage(format, errorCode))) return;
  // A failure, so that a launcher or a script can tell it from a normal quit (exit code 0).
  std::exit(1);
}
