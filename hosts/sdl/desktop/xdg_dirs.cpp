/*
 * Works out the user's data, cache and pictures folders. FromProcess takes the variables and the
 * home folder once, and the other functions work from that snapshot. DataHome and CacheHome only
 * build a path, empty when there is neither an absolute variable nor a home, and do not look
 * whether it exists; PicturesFolder may also read user-dirs.dirs and returns only a folder that is
 * there.
 */
#include "hosts/sdl/desktop/xdg_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty variables look the same to the callers; a std::string must not be made from a
  // null pointer.
  return value != nullptr ? value : "";
}

std::string HomeFromPasswordDatabase() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no limit, hence the fixed size instead.
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is no error to getpwuid_r: it returns 0 and leaves `found` null.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return "";
  }
  return found->pw_dir;
}

// A user-dirs.dirs value: "$HOME/Pictures" or "/absolute/path", in double quotes.
std::optional<std::filesystem::path> ParseUserDir(std::string value, const std::string& home) {
  // The length is tested because a lone quote would pass as both the first and the last character.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  value = value.substr(1, value.size() - 2);
  if (value == "$HOME") return std::filesystem::path(home);
  if (value.rfind("$HOME/", 0) == 0) {
    if (home.empty()) return std::nullopt;
    // With home /home/u, "$HOME/Pictures" gives /home/u/Pictures. The slash is cut off with the
    // prefix, as joining an absolute path would replace the home folder.
    return std::filesystem::path(home) / value.substr(6);
  }
  if (!value.empty() && value.front() == '/') return std::filesystem::path(value);
  return std::nullopt;
}

std::optional<std::filesystem::path> FromUserDirsFile(const XdgEnvironment& env) {
  std::filesystem::path config;
  if (!env.configHome.empty() && env.configHome.front() == '/') {
    config = env.configHome;
  } else if (!env.home.empty()) {
    config = std::filesystem::path(env.home) / ".config";
  } else {
    return std::nullopt;
  }
  // A file that cannot be opened yields no lines, so the result is simply empty.
  std::ifstream file(config / "user-dirs.dirs");
  std::string line;
  std::optional<std::filesystem::path> found;
  while (std::getline(file, line)) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    if (line.rfind(kKey, 0) != 0) continue;
    found = ParseUserDir(line.substr(kKey.size()), env.home);  // the last entry counts
  }
  return found;
}

}  // namespace

XdgEnvironment XdgEnvironment::FromProcess() {
  XdgEnvironment env;
  env.home = Variable("HOME");
  // HOME comes first, so the user can override the password database.
  if (env.home.empty()) env.home = HomeFromPasswordDatabase();
  env.dataHome = Variable("XDG_DATA_HOME");
  env.configHome = Variable("XDG_CONFIG_HOME");
  env.picturesDir = Variable("XDG_PICTURES_DIR");
  env.cacheHome = Variable("XDG_CACHE_HOME");
  return env;
}

std::filesystem::path DataHome(const XdgEnvironment& env) {
  // Relative paths are invalid here and are ignored, as the conventions ask.
  if (!env.dataHome.empty() && env.dataHome.front() == '/') return env.dataHome;
  if (env.home.empty()) return {};
  return std::filesystem::path(env.home) / ".local" / "share";
}

std::optional<std::filesystem::path> PicturesFolder(const XdgEnvironment& env) {
  std::optional<std::filesystem::path> folder;
  if (!env.picturesDir.empty() && env.picturesDir.front() == '/') {
    folder = std::filesystem::path(env.picturesDir);
  } else {
    folder = FromUserDirsFile(env);
  }
  if (!folder) return std::nullopt;
  std::error_code error;
  // The home folder itself counts as no pictures folder: user-dirs.dirs points an entry there to
  // switch it off. `equivalent` compares the folders on disk, so a symlink to home is recognised
  // too.
  if (!env.home.empty() && std::filesystem::equivalent(*folder, env.home, error)) return std::nullopt;
  if (!std::filesystem::is_directory(*folder, error)) return std::nullopt;
  return folder;
}

std::filesystem::path CacheHome(const XdgEnvironment& env) {
  if (!env.cacheHome.empty() && env.cacheHome.front() == '/') return env.cacheHome;
  if (env.home.empty()) return {};
  return std::filesystem::path(env.home) / ".cache";
}
