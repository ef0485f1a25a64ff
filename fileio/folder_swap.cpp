#include "fileio/folder_swap.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "fileio/atomic_file.h"

namespace fileio {

namespace fs = std::filesystem;

namespace {

// ".NAME.staging-PID": hidden beside the folder, and telling which run made it.
std::string StagingPrefix(const fs::path& target) { return "." + target.filename().string() + ".staging-"; }

// The earlier folder's other entries, kept: files as hard links (a copy where links are not
// allowed), symlinks as symlinks. Folders and anything else are moved over after the swap.
bool KeepOthers(const fs::path& target, const fs::path& stage, const std::set<std::string>& written,
                std::vector<fs::path>& moveLater, std::string& error) {
  std::error_code code;
  for (auto it = fs::directory_iterator(target, code); !code && it != fs::directory_iterator(); it.increment(code)) {
    const fs::path& from = it->path();
    const std::string name = from.filename().string();
    if (written.count(name) != 0) continue;
    const fs::path to = stage / name;
    std::error_code step;
    const fs::file_status status = it->symlink_status(step);
    if (fs::is_symlink(status)) {
      fs::copy_symlink(from, to, step);
    } else if (fs::is_regular_file(status)) {
      if (link(from.c_str(), to.c_str()) != 0) fs::copy_file(from, to, step);
    } else {
      moveLater.push_back(name);
      continue;
    }
    if (step) {
      error = "cannot keep " + from.string() + ": " + step.message();
      return false;
    }
  }
  if (code) error = "cannot list " + target.string() + ": " + code.message();
  return !code;
}

bool Swap(const fs::path& stage, const fs::path& target) {
  if (renameat2(AT_FDCWD, stage.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the exchange: two renames, with a moment in which the folder is
  // missing but never half written.
  const fs::path aside = stage.string() + "-old";
  if (std::rename(target.c_str(), aside.c_str()) != 0) return false;
  if (std::rename(stage.c_str(), target.c_str()) != 0) {
    std::rename(aside.c_str(), target.c_str());
    return false;
  }
  return std::rename(aside.c_str(), stage.c_str()) == 0;
}

// Where the folder cannot be swapped (its parent is not writable), each file is still replaced
// whole, one after the other.
bool WriteEachFile(const fs::path& target, const std::vector<FolderFile>& files, std::string& error) {
  for (const FolderFile& file : files) {
    const fs::path path = target / file.name;
    if (!WriteFileAtomically(path.string(), *file.bytes, error)) {
      error = "cannot write " + path.string() + " (" + error + ")";
      return false;
    }
  }
  return true;
}

}  // namespace

void RemoveLeftoversOfEndedRuns(const std::string& folder, const std::string& prefix) {
  std::error_code code;
  for (auto it = fs::directory_iterator(folder, code); !code && it != fs::directory_iterator(); it.increment(code)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (end == nullptr || *end != '\0' || pid <= 0) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

bool WriteFolderAtomically(const std::string& folder, const std::vector<FolderFile>& files, std::string& error) {
  std::error_code code;
  fs::path target = fs::weakly_canonical(fs::absolute(folder, code), code);
  if (code || target.filename().empty()) target = fs::absolute(folder);
  const bool exists = fs::exists(fs::symlink_status(target, code));
  if (exists && !fs::is_directory(target, code)) {
    error = folder + ": not a folder";
    return false;
  }
  if (!fs::create_directories(target.parent_path(), code) && code) {
    error = "cannot make " + target.parent_path().string() + ": " + code.message();
    return false;
  }
  // Staging folders of runs that no longer exist are what a kill -9 left.
  RemoveLeftoversOfEndedRuns(target.parent_path().string(), StagingPrefix(target));
  const fs::path stage = target.parent_path() / (StagingPrefix(target) + std::to_string(getpid()));
  fs::remove_all(stage, code);
  if (!fs::create_directory(stage, code)) {
    if (!exists) {
      error = "cannot make " + folder + ": " + code.message();
      return false;
    }
    return WriteEachFile(target, files, error);
  }
  // Until the swap everything written lives in the staging folder, removed on any failure.
  struct StageGuard {
    fs::path path;
    ~StageGuard() {
      std::error_code ignored;
      if (!path.empty()) fs::remove_all(path, ignored);
    }
  } guard{stage};

  std::set<std::string> written;
  for (const FolderFile& file : files) {
    written.insert(file.name);
    if (!WriteFileAtomically((stage / file.name).string(), *file.bytes, error)) {
      error = "cannot write " + (target / file.name).string() + " (" + error + ")";
      return false;
    }
  }
  std::vector<fs::path> moveLater;
  if (exists) {
    fs::permissions(stage, fs::status(target, code).permissions(), code);
    if (!KeepOthers(target, stage, written, moveLater, error)) return false;
  }
  SyncFolder(stage.string());
  if (!exists) {
    if (std::rename(stage.c_str(), target.c_str()) != 0) {
      error = "cannot make " + folder + ": " + std::strerror(errno);
      return false;
    }
    guard.path.clear();
  } else if (!Swap(stage, target)) {
    error = "cannot replace " + folder + ": " + std::strerror(errno);
    return false;
  }
  // The staging name now holds the earlier folder; its folders move into the new one.
  for (const fs::path& name : moveLater) {
    std::error_code ignored;
    fs::rename(stage / name, target / name, ignored);
  }
  SyncFolder(target.parent_path().string());
  return true;
}

}  // namespace fileio
