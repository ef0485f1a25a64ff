#include "fileio/folder_swap.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "fileio/atomic_file.h"

namespace fileio {

namespace fs = std::filesystem;

namespace {

// A missing folder is made beside it as ".NAME.staging-PID" and renamed into place.
std::string FreshPrefix(const fs::path& target) { return "." + target.filename().string() + ".staging-"; }
// An existing folder's new files wait in ".isowalk-staging-PID" inside it: a name no user
// picks by chance, since a killed run's is removed.
constexpr const char* kInsidePrefix = ".isowalk-staging-";

std::string Reason(int code) { return std::strerror(code); }

bool IsOwnFolder(const fs::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The entries of `folder` named `prefix` + the id of a process that has ended: what runs
// killed before they finished left behind.
std::vector<fs::path> EndedRunFolders(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> ended;
  std::error_code code;
  for (auto it = fs::directory_iterator(folder, code); !code && it != fs::directory_iterator(); it.increment(code)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (end == nullptr || *end != '\0' || pid <= 0) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ended.push_back(it->path());
  }
  return ended;
}

// Earlier versions swapped the whole folder and moved its sub-folders back afterwards: a run
// killed in between left them in its staging folder beside the data folder. They go back
// (when the name is free) before that folder is removed; what a missing folder's staging
// holds is only files, which stay where they are and go with it.
void RecoverEndedFreshStages(const fs::path& target) {
  for (const fs::path& stage : EndedRunFolders(target.parent_path(), FreshPrefix(target))) {
    if (!IsOwnFolder(stage)) continue;
    if (IsOwnFolder(target)) {
      std::error_code step;
      for (auto inner = fs::directory_iterator(stage, step); !step && inner != fs::directory_iterator();
           inner.increment(step)) {
        const fs::file_status status = inner->symlink_status(step);
        if (step || fs::is_regular_file(status) || fs::is_symlink(status)) continue;
        // Moved only onto a free name: renameat2 refuses to replace anything.
        renameat2(AT_FDCWD, inner->path().c_str(), AT_FDCWD, (target / inner->path().filename()).c_str(),
                  RENAME_NOREPLACE);
      }
    }
    std::error_code ignored;
    fs::remove_all(stage, ignored);
  }
}

// Until the files are in place, everything written lives in the staging folder, removed on
// any failure.
struct StageGuard {
  fs::path path;
  ~StageGuard() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

bool WriteInto(const fs::path& stage, const fs::path& target, const std::vector<FolderFile>& files,
               std::string& error) {
  for (const FolderFile& file : files) {
    if (!WriteFileAtomically((stage / file.name).string(), *file.bytes, error)) {
      error = "cannot write " + (target / file.name).string() + " (" + error + ")";
      return false;
    }
  }
  SyncFolder(stage.string());
  return true;
}

bool MakeMissingFolder(const std::string& folder, const fs::path& target, const std::vector<FolderFile>& files,
                       std::string& error, const std::function<void()>& beforeRename) {
  std::error_code code;
  const fs::path stage = target.parent_path() / (FreshPrefix(target) + std::to_string(getpid()));
  fs::remove_all(stage, code);
  if (!fs::create_directory(stage, code)) {
    error = "cannot make " + folder + ": " + code.message();
    return false;
  }
  StageGuard guard{stage};
  if (!WriteInto(stage, target, files, error)) return false;
  if (beforeRename) beforeRename();
  // Refuses to replace a folder another run made meanwhile.
  if (renameat2(AT_FDCWD, stage.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    // File systems without the flag: a plain rename, which can only replace an empty folder.
    const bool unsupported = errno == EINVAL || errno == ENOSYS;
    if (!unsupported || std::rename(stage.c_str(), target.c_str()) != 0) {
      error = "cannot make " + folder + ": " + Reason(errno);
      return false;
    }
  }
  guard.path.clear();
  SyncFolder(target.parent_path().string());
  return true;
}

// The staged file takes the replaced file's permissions, and root's output the folder's owner.
void KeepOwnership(const fs::path& staged, const fs::path& replaced, const struct stat& folder) {
  struct stat earlier {};
  if (lstat(replaced.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode))
    chmod(staged.c_str(), earlier.st_mode & 07777);
  if (geteuid() == 0) lchown(staged.c_str(), folder.st_uid, folder.st_gid);
}

bool ReplaceFilesIn(const std::string& folder, const fs::path& target, const std::vector<FolderFile>& files,
                    std::string& error, const std::function<void()>& beforeRename) {
  struct stat folderStatus {};
  if (stat(target.c_str(), &folderStatus) != 0) {
    error = "cannot open " + folder + ": " + Reason(errno);
    return false;
  }
  // A name of the user's that is no file (a folder, a device) is never replaced: refused
  // before anything is written.
  for (const FolderFile& file : files) {
    struct stat existing {};
    if (lstat((target / file.name).c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
        !S_ISLNK(existing.st_mode)) {
      error = "cannot write " + (target / file.name).string() + ": " +
              (S_ISDIR(existing.st_mode) ? "a folder has that name" : "not a regular file");
      return false;
    }
  }
  RemoveLeftoversOfEndedRuns(target.string(), kInsidePrefix);
  const fs::path stage = target / (kInsidePrefix + std::to_string(getpid()));
  std::error_code code;
  fs::remove_all(stage, code);
  if (mkdir(stage.c_str(), 0700) != 0) {
    error = "cannot write in " + folder + ": " + Reason(errno);
    return false;
  }
  StageGuard guard{stage};
  if (!WriteInto(stage, target, files, error)) return false;
  for (const FolderFile& file : files) KeepOwnership(stage / file.name, target / file.name, folderStatus);
  for (const FolderFile& file : files) {
    if (beforeRename) beforeRename();
    if (std::rename((stage / file.name).c_str(), (target / file.name).c_str()) != 0) {
      error = "cannot replace " + (target / file.name).string() + ": " + Reason(errno);
      return false;
    }
  }
  SyncFolder(target.string());
  return true;
}

}  // namespace

void RemoveLeftoversOfEndedRuns(const std::string& folder, const std::string& prefix) {
  for (const fs::path& leftover : EndedRunFolders(folder, prefix)) {
    std::error_code ignored;
    fs::remove_all(leftover, ignored);
  }
}

bool WriteFolderAtomically(const std::string& folder, const std::vector<FolderFile>& files, std::string& error,
                           const std::function<void()>& beforeRename) {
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
  RecoverEndedFreshStages(target);
  if (!exists) return MakeMissingFolder(folder, target, files, error, beforeRename);
  return ReplaceFilesIn(folder, target, files, error, beforeRename);
}

}  // namespace fileio
