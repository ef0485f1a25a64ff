/*
 * Walks PATH from left to right and returns the first tmxrasterizer that exists.
 */
#include "rasterizer_path.h"

#include <algorithm>
#include <cstdlib>
#include <string>

std::filesystem::path FindRasterizer() {
  namespace fs = std::filesystem;
  const char* path = std::getenv("PATH");
  const std::string paths = path != nullptr ? path : "/usr/bin";
  size_t start = 0;
  while (start <= paths.size()) {
    // After the last colon find gives npos, which min cuts to the string's end.
    const size_t end = std::min(paths.find(':', start), paths.size());
    const fs::path candidate = fs::path(paths.substr(start, end - start)) / "tmxrasterizer";
    if (!candidate.parent_path().empty() && fs::exists(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}
