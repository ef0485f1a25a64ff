#include "hosts/sdl/desktop/data_folder.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "fileio/atomic_file.h"
#include "fileio/file_reader.h"
#include "fileio/folder_swap.h"

namespace fs = std::filesystem;

namespace {

bool HoldsWorld(const fs::path& folder) {
  std::error_code error;
  return !folder.empty() && fs::is_regular_file(folder / kSpriteListName, error);
}

// The copy's folders must take "ErrLog.txt" even when the installed ones are read-only. Only
// the copy's own files and folders are changed: a symlink in it (the user's, or a link to
// something outside) is never followed.
void MakeWritable(const fs::path& folder) {
  std::error_code error;
  const auto add = [](const fs::path& path, fs::perms perms, const fs::file_status& status) {
    std::error_code ignored;
    if (fs::is_directory(status) || fs::is_regular_file(status))
      fs::permissions(path, perms, fs::perm_options::add | fs::perm_options::nofollow, ignored);
  };
  add(folder, fs::perms::owner_all, fs::symlink_status(folder, error));
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const fs::file_status status = it->symlink_status(error);
    if (error) break;
    add(it->path(), fs::is_directory(status) ? fs::perms::owner_all : fs::perms::owner_write, status);
  }
}

// "world.new-PID": a first copy in the making.
constexpr const char* kCopySuffix = ".new-";

// A file that is shorter than the installed one and begins as it does is a copy that was cut
// short: an edit by the user does not look like that.
bool CutShort(const fs::path& mine, const fs::path& installed, uintmax_t installedSize) {
  std::error_code code;
  const uintmax_t size = fs::file_size(mine, code);
  if (code || size >= installedSize) return false;
  std::vector<uint8_t> have;
  std::vector<uint8_t> full;
  std::string why;
  if (!fileio::ReadFileBytes(mine.string(), have, why) || !fileio::ReadFileBytes(installed.string(), full, why))
    return false;
  return have.size() < full.size() && std::equal(have.begin(), have.end(), full.begin());
}

// Missing files, and files cut short, are copied from the installed world, each written whole
// and renamed into place, so that a fill cut short leaves no broken file behind. Files the
// user changed are kept.
bool FillFrom(const fs::path& installedWorld, const fs::path& userWorld, std::string& error) {
  std::error_code code;
  for (auto it = fs::recursive_directory_iterator(installedWorld, code); !code && it != fs::recursive_directory_iterator();
       it.increment(code)) {
    const fs::path relative = fs::relative(it->path(), installedWorld, code);
    if (code) break;
    const fs::path mine = userWorld / relative;
    std::error_code step;
    if (it->is_directory(step)) {
      fs::create_directories(mine, step);
      continue;
    }
    if (!it->is_regular_file(step)) continue;
    const bool missing = !fs::exists(fs::symlink_status(mine, step));
    if (!missing && !CutShort(mine, it->path(), it->file_size(step))) continue;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!fileio::ReadFileBytes(it->path().string(), bytes, why) ||
        !fileio::WriteFileAtomically(mine.string(), bytes, why)) {
      error = "cannot copy " + it->path().string() + " to " + mine.string() + ": " + why;
      return false;
    }
  }
  if (code) error = "cannot copy the sample world to " + userWorld.string() + ": " + code.message();
  return !code;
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
  // First copies of runs that no longer exist were cut short (a kill, a crash).
  fileio::RemoveLeftoversOfEndedRuns(userWorld.parent_path().string(), userWorld.filename().string() + kCopySuffix);
  if (!fs::exists(userWorld, code)) {
    const fs::path fresh = userWorld.parent_path() / (userWorld.filename().string() + kCopySuffix + std::to_string(getpid()));
    fs::remove_all(fresh, code);
    // Each file written whole with the system's own reason on failure: a full disk says so
    // (std::filesystem::copy reports a short write as an input/output error).
    std::string why;
    bool copied = fs::create_directory(fresh, code) && FillFrom(installedWorld, fresh, why);
    if (copied) {
      MakeWritable(fresh);
      fileio::SyncFolder(fresh.string());
      fs::rename(fresh, userWorld, code);
      if (code) why = code.message();
    } else if (why.empty()) {
      why = "cannot make " + fresh.string() + ": " + code.message();
    }
    std::error_code ignored;
    fs::remove_all(fresh, ignored);
    // Another client starting at the same moment may have won the rename; its copy is as good.
    if (HoldsWorld(userWorld)) return true;
    if (!why.empty() && !fs::exists(userWorld, ignored)) {
      error = copied ? "cannot copy the sample world to " + userWorld.string() + ": " + why : why;
      return false;
    }
  }
  if (!FillFrom(installedWorld, userWorld, error)) return false;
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
  std::string why;
  // An existing copy is filled in and repaired too: a file lost or cut short by an earlier
  // run would otherwise stop every later start. A copy that holds its list is used even when
  // that fails (a read-only home, say).
  if (HoldsWorld(userWorld)) {
    MakeUserWorld(userWorld, installedWorld, why);
    choice.folder = userWorld;
    return choice;
  }
  if (!userWorld.empty() && MakeUserWorld(userWorld, installedWorld, why)) {
    choice.folder = userWorld;
    return choice;
  }
  if (userWorld.empty()) why = "no home folder for a copy of the sample world";
  choice.folder = workingFolder;
  choice.warning = std::string("no \"") + kSpriteListName + "\" here and " + why + "; use --data DIR";
  return choice;
}
