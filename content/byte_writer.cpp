/*
 * Passes the bytes to the atomic file writer; the overload without `error` drops the reason and
 * keeps the result.
 */
#include "content/byte_writer.h"

#include "fileio/atomic_file.h"

namespace content {

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string ignored;
  return WriteBytes(path, bytes, ignored);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  return fileio::WriteFileAtomically(path, bytes, error);
}

}  // namespace content
