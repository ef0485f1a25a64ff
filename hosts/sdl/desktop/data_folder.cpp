#include "hosts/sdl/desktop/data_folder.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool HoldsWorld(const fs::path& folder) {
  std::error_code error;
  return !folder.empty() && fs::is_regular_file(folder / kSpriteListName, error);
}

// The copy's folders must take "ErrLog.txt" even when the installed ones are read-only.
void MakeWritable(const fs::path& folder) {
  std::error_code error;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const fs::perms add = it->is_directory(error) ? fs::perms::owner_all : fs::perms::owner_write;
    fs::permissions(it->path(), add, fs::perm_options::add, error);
  }
}

}  // namespace

fs::path UserWorldFolder(const XdgEnvironment& env) {
  const fs::path dataHome = DataHome(env);
  if (dataHome.empty()) return {};
  return dataHome / "isowalk" / "world";
}

fs::path InstalledWorldFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // Relative to the folder of the executables, as installed (set by the build).
  return (executable.parent_path() / CLIENT_INSTALLED_WORLD).lexically_normal();
}

bool MakeUserWorld(const fs::path& userWorld, const fs::path& installedWorld, std::string& error) {
  std::error_code code;
  if (!HoldsWorld(installedWorld)) {
    error = "no sample world at " + installedWorld.string();
    return false;
  }
  fs::create_directories(userWorld.parent_path(), code);
  if (code) {
    error = "cannot make " + userWorld.parent_path().string() + ": " + code.message();
    return false;
  }
  if (!fs::exists(userWorld, code)) {
    const fs::path fresh = userWorld.parent_path() / (userWorld.filename().string() + ".new-" + std::to_string(getpid()));
    fs::remove_all(fresh, code);
    fs::copy(installedWorld, fresh, fs::copy_options::recursive, code);
    if (!code) {
      MakeWritable(fresh);
      fs::rename(fresh, userWorld, code);
    }
    std::error_code ignored;
    fs::remove_all(fresh, ignored);
    // Another client starting at the same moment may have won the rename; its copy is as good.
    if (HoldsWorld(userWorld)) return true;
    if (code && !fs::exists(userWorld, ignored)) {
      error = "cannot copy the sample world to " + userWorld.string() + ": " + code.message();
      return false;
    }
  }
  code.clear();
  fs::copy(installedWorld, userWorld, fs::copy_options::recursive | fs::copy_options::skip_existing, code);
  if (code) {
    error = "cannot copy the sample world to " + userWorld.string() + ": " + code.message();
    return false;
  }
  MakeWritable(userWorld);
  return HoldsWorld(userWorld);
}

DataFolderChoice ChooseDataFolder(const std::string& requested, const fs::path& workingFolder,
                                  const fs::path& userWorld, const fs::path& installedWorld) {
  DataFolderChoice choice;
  std::error_code code;
  if (!requested.empty()) {
    if (!fs::is_directory(requested, code)) {
      choice.error = "no data folder '" + requested + "'";
      return choice;
    }
    choice.folder = fs::absolute(requested, code);
    if (code) choice.folder = requested;
    return choice;
  }
  if (HoldsWorld(workingFolder)) {
    choice.folder = workingFolder;
    return choice;
  }
  if (HoldsWorld(userWorld)) {
    choice.folder = userWorld;
    return choice;
  }
  std::string why;
  if (!userWorld.empty() && MakeUserWorld(userWorld, installedWorld, why)) {
    choice.folder = userWorld;
    return choice;
  }
  if (userWorld.empty()) why = "no home folder for a copy of the sample world";
  choice.folder = workingFolder;
  choice.warning = std::string("no \"") + kSpriteListName + "\" here and " + why + "; use --data DIR";
  return choice;
}
