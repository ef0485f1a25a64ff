// Reads a whole file for the content tools, with the system's reason on failure (a folder,
// a missing file, a read error) instead of an exception. The client's own reader does the
// reading: only regular files, no more than their size when opened, and a pipe without a
// writer refused rather than waited on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fileio/read_data_file.h"

namespace fileio {

// The bytes of `path`; false with the reason (for example "No such file or directory" or
// "Is a directory") in `error`.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// The same, read only as far as `limits` let (read_data_file.h); `fileSize`, when given, gets
// the file's whole size, more than `bytes` holds when the rest was not wanted.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   const DataFileLimits& limits, uint64_t* fileSize = nullptr);

}  // namespace fileio
