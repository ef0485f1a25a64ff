/*
 * Turns the data-file reader's result into a vector and an error message; the shorter overload
 * passes default limits, so the whole file is read.
 */
#include "fileio/file_reader.h"

#include <cstring>

#include "fileio/read_data_file.h"

namespace fileio {

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  return ReadFileBytes(path, bytes, error, DataFileLimits{});
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   const DataFileLimits& limits, uint64_t* fileSize) {
  bytes.clear();
  DataFileBytes read;
  DataFileError why;
  if (!ReadDataFile(path.c_str(), read, &why, limits)) {
    // A pipe or device sets only notRegularFile, leaving systemError 0; a folder gets EISDIR.
    error = why.systemError != 0 ? std::strerror(why.systemError) : "not a regular file";
    return false;
  }
  bytes.assign(read.data.get(), read.data.get() + read.size);
  if (fileSize != nullptr) *fileSize = read.fileSize;
  return true;
}

}  // namespace fileio
