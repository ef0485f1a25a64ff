// The user's folders as the freedesktop conventions name them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The environment the folders come from; tests fill it by hand.
struct XdgEnvironment {
  std::string home;         // HOME, else the password database's home folder
  std::string dataHome;     // XDG_DATA_HOME
  std::string configHome;   // XDG_CONFIG_HOME
  std::string picturesDir;  // XDG_PICTURES_DIR
  std::string cacheHome = {};  // XDG_CACHE_HOME

  static XdgEnvironment FromProcess();
};

// XDG_DATA_HOME when it is an absolute path, else HOME/.local/share; empty without a home.
std::filesystem::path DataHome(const XdgEnvironment& env);

// The user's pictures folder: XDG_PICTURES_DIR, else the entry of user-dirs.dirs in the
// configuration folder. Nothing when neither names an existing folder, or when it is the home
// folder itself (the way that file says "no pictures folder").
std::optional<std::filesystem::path> PicturesFolder(const XdgEnvironment& env);

// XDG_CACHE_HOME when it is an absolute path, else HOME/.cache; empty without a home.
std::filesystem::path CacheHome(const XdgEnvironment& env);
