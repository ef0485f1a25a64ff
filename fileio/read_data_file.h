// Reading a whole data file (sprite list, sprite file, map file) into memory, so that every
// loader parses from bytes and never goes back to the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct DataFileBytes {
  std::unique_ptr<uint8_t[]> data;  // null when the file is empty
  size_t size = 0;
};

// Why a file was not read, for callers that tell the user.
struct DataFileError {
  int systemError = 0;          // the system's error number; EISDIR for a folder
  bool notRegularFile = false;  // a folder, a device, a pipe or a socket
};

// Reads `fileName` (relative to the working folder). Only a regular file is a data file: a
// folder, a device ("/dev/zero"), a pipe or a socket counts as missing, and no more than the
// size the file had when it was opened is read. False when the file is missing, is not a
// regular file, or cannot be read whole; `out` is then empty and `error`, when given, says why.
bool ReadDataFile(const char* fileName, DataFileBytes& out, DataFileError* error = nullptr);
