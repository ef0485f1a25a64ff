#pragma once

#include <cstdint>

// Appends `format` (with "%d" standing for `errorCode`) and a newline to "ErrLog.txt", writes
// the same line to stderr and ends the process with exit code 1 through the normal exit path.
// When the log cannot be written (a read-only or full folder) the line goes to stderr alone;
// the process ends with 1 all the same.
[[noreturn]] void ReportFatalError(const char* format, int32_t errorCode);
