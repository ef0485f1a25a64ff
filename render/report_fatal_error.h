#pragma once

#include <cstdint>

// Appends `format` (with "%d" standing for `errorCode`) and a newline to "ErrLog.txt", writes
// the same line to stderr and ends the process with exit code 1 through the normal exit path.
// Returns only when the log cannot be opened (nothing is written then); the caller then
// returns `errorCode` (or its own failure).
void ReportFatalError(const char* format, int32_t errorCode);
