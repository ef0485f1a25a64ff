/*
 * Names the cache folder of a converted map and decides whether its contents can still be used.
 * MapCacheFolder hashes the path and options into the folder name. Freshness is a comparison of
 * texts: CacheIsFresh reads the stored stamp, StampedFiles takes the file names out of it,
 * MakeStamp describes those files anew, and the two texts must be equal. MakeStamp and
 * StampedFiles share the line format and have to change together.
 */
#include "hosts/sdl/desktop/map_cache.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kStampFormat = "isowalk map stamp 1";

uint64_t Fnv1a(uint64_t hash, const std::string& text) {
  for (const char c : text) {
    // Through unsigned char: where char is signed, a negative one would be sign-extended and flip
    // the upper bits of the hash too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  // A separator no argument holds, so ("ab", "c") and ("a", "bc") differ.
  hash ^= 0xFFu;
  return hash * 0x100000001b3ull;
}

// A path on one line: backslashes and line breaks escaped.
std::string Escape(const std::string& path) {
  std::string escaped;
  for (const char c : path) {
    if (c == '\\') escaped += "\\\\";
    else if (c == '\n') escaped += "\\n";
    else escaped += c;
  }
  return escaped;
}

std::optional<std::string> Unescape(const std::string& text) {
  std::string path;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      path += text[i];
      continue;
    }
    // Steps onto the escaped character; a backslash that ends the text has none, so the text is
    // refused.
    if (++i == text.size()) return std::nullopt;
    if (text[i] == '\\') path += '\\';
    else if (text[i] == 'n') path += '\n';
    else return std::nullopt;
  }
  return path;
}

bool AtOrAfter(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

std::string Time(const timespec& t) {
  char text[48];
  std::snprintf(text, sizeof(text), "%lld.%09ld", static_cast<long long>(t.tv_sec), static_cast<long>(t.tv_nsec));
  return text;
}

}  // namespace

std::filesystem::path MapCacheFolder(const std::filesystem::path& cacheHome, const std::filesystem::path& map,
                                     const std::vector<std::string>& options) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(map, error);
  if (error) absolute = map;
  // Normalised first, so that /a/./m.tmx and /a/m.tmx share a key; symlinks are not resolved. The
  // options then continue the same hash, so their order counts.
  uint64_t hash = Fnv1a(0xcbf29ce484222325ull, absolute.lexically_normal().string());
  for (const std::string& option : options) hash = Fnv1a(hash, option);
  char key[17];
  std::snprintf(key, sizeof(key), "%016llx", static_cast<unsigned long long>(hash));
  return cacheHome / "isowalk" / "maps" / key;
}

std::string MakeStamp(const std::vector<std::string>& files, const std::string& version,
                      std::optional<timespec> convertedFrom) {
  std::string stamp = std::string(kStampFormat) + " " + Escape(version) + "\n";
  std::optional<timespec> racyFrom;
  if (convertedFrom) racyFrom = timespec{convertedFrom->tv_sec - 1, convertedFrom->tv_nsec};
  for (const std::string& file : files) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
      stamp += "missing " + Escape(file) + "\n";
      continue;
    }
    // With a conversion begun at 100.5 s the limit is 99.5 s: a file saved at 99.7 s is marked,
    // one last touched at 99.2 s gets its full line. The change time is tested too, since a
    // program can set the modification time back.
    if (racyFrom && (AtOrAfter(status.st_mtim, *racyFrom) || AtOrAfter(status.st_ctim, *racyFrom))) {
      stamp += "changing " + Escape(file) + "\n";
      continue;
    }
    // The path comes last, so spaces in it need no escape: the reader takes all that follows the
    // fourth space.
    stamp += std::to_string(static_cast<unsigned long long>(status.st_size)) + " " + Time(status.st_mtim) + " " +
             Time(status.st_ctim) + " " + std::to_string(static_cast<unsigned long long>(status.st_ino)) + " " +
             Escape(file) + "\n";
  }
  return stamp;
}

std::optional<std::vector<std::string>> StampedFiles(const std::string& stamp, const std::string& version) {
  std::istringstream lines(stamp);
  std::string line;
  if (!std::getline(lines, line) || line != std::string(kStampFormat) + " " + Escape(version)) return std::nullopt;
  std::vector<std::string> files;
  while (std::getline(lines, line)) {
    // "missing PATH", "changing PATH", or four fields and the path.
    size_t at = 0;
    const int fields = line.rfind("missing ", 0) == 0 || line.rfind("changing ", 0) == 0 ? 1 : 4;
    for (int i = 0; i < fields; ++i) {
      at = line.find(' ', at);
      if (at == std::string::npos) return std::nullopt;
      ++at;
    }
    const std::optional<std::string> path = Unescape(line.substr(at));
    if (!path || path->empty()) return std::nullopt;
    files.push_back(*path);
  }
  // A stamp without files would have nothing to compare and would match for ever.
  if (files.empty()) return std::nullopt;
  return files;
}

bool CacheIsFresh(const std::filesystem::path& folder, const std::string& version) {
  std::error_code error;
  for (const char* name : {"SpriteList.txt", "map_01.map"})
    if (!std::filesystem::is_regular_file(folder / name, error)) return false;
  std::ifstream file(folder / kStampName, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  const std::string stamp = text.str();
  const std::optional<std::vector<std::string>> files = StampedFiles(stamp, version);
  // No start time is passed here, so a stored "changing" line cannot match, while "missing"
  // matches as long as the file stays away.
  return files && MakeStamp(*files, version) == stamp;
}
