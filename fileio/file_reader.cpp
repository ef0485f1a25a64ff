#include "fileio/file_reader.h"

#include <cstring>

#include "fileio/read_data_file.h"

namespace fileio {

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  DataFileBytes read;
  DataFileError why;
  if (!ReadDataFile(path.c_str(), read, &why)) {
    error = why.systemError != 0 ? std::strerror(why.systemError) : "not a regular file";
    return false;
  }
  bytes.assign(read.data.get(), read.data.get() + read.size);
  return true;
}

}  // namespace fileio
