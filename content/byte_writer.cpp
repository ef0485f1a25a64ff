#include "content/byte_writer.h"

#include <cstdio>

namespace content {

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // A failed close can lose buffered bytes, so it counts as a failed write.
  return std::fclose(file) == 0 && written;
}

}  // namespace content
