// Reading a whole data file (sprite list, sprite file, map file) into memory, so that every
// loader parses from bytes and never goes back to the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct DataFileBytes {
  std::unique_ptr<uint8_t[]> data;  // null when the file is empty
  size_t size = 0;
  uint64_t fileSize = 0;  // the file's size when opened: more than `size` when only its start was wanted
};

// How much of a file a format wants: given the first `size` bytes (null when none), the
// number of bytes from the start it needs to go on, or all of them (more than the file holds)
// when it cannot tell; no more than `size` when it has what it needs. Asked again as more
// arrive, so a format whose records give their own sizes is read no further than its end.
using DataFileWanted = std::function<uint64_t(const uint8_t* data, size_t size)>;

// What a reader will take. A file the format wants more of than `maxBytes` is refused unread
// past that point (EFBIG): a size no file of the format reaches.
struct DataFileLimits {
  uint64_t maxBytes = UINT64_MAX;
  DataFileWanted wanted;  // none: the whole file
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
// Memory that runs out is ENOMEM, a read error the system's; a file that ends before its size
// is read whole gives what it had.
bool ReadDataFile(const char* fileName, DataFileBytes& out, DataFileError* error = nullptr,
                  const DataFileLimits& limits = {});
