#include "fileio/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fileio {

namespace {

std::string Reason(int code) { return std::strerror(code); }

// The process's umask, read rather than set and restored: another thread creating a file in
// between would get no mask at all.
mode_t CurrentUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  unsigned mask = 022;
  if (status == nullptr) return mask;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
  std::fclose(status);
  return static_cast<mode_t>(mask);
}

// New files get the permissions fopen would give them; a replaced file keeps its own.
mode_t ModeFor(const std::string& path) {
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
  return 0666 & ~CurrentUmask();
}

// ".NAME.tmp-" and six letters or digits: the temporaries mkstemp makes for NAME, and nothing
// else (not NAME itself, nor another output's).
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".tmp-";
  if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Removes the temporaries of NAME in `folder` that runs killed before they could remove them
// left behind; `own` is this run's. A run holds a lock on its temporary from its creation until it is renamed or
// removed, so one that no process holds locked belongs to no live run. Only regular files of
// this user are touched, never through a symlink; anything in doubt is left alone.
void RemoveLeftovers(const std::string& folder, const std::string& name, const std::string& own) {
  const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = fdopendir(dirFd);
  if (dir == nullptr) {
    close(dirFd);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    // Its own by name too: where locks are only pretended (a browser's file system), a lock
    // tells nothing.
    if (!IsTemporaryOf(entry->d_name, name) || entry->d_name == own) continue;
    struct stat named {};
    if (fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != geteuid())
      continue;
    const int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    // Still the file looked at, and no run holds it: then the name is removed, if it still
    // names that file.
    if (fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
        flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat again {};
      if (fstatat(dirFd, entry->d_name, &again, AT_SYMLINK_NOFOLLOW) == 0 && again.st_dev == named.st_dev &&
          again.st_ino == named.st_ino)
        unlinkat(dirFd, entry->d_name, 0);
    }
    close(fd);
  }
  closedir(dir);
}

}  // namespace

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  // Unlocked only once the name is gone, so no other run takes it for a leftover.
  Unlock();
}

void AtomicFile::Unlock() {
  if (lock_ >= 0) close(lock_);
  lock_ = -1;
}

bool AtomicFile::Open(const std::string& path, std::string& error) {
  Discard();
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
    // A device or a pipe (/dev/stdout, a terminal) holds no earlier file to keep: written
    // directly, its errors still counted.
    if (S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode)) {
      stream_ = std::fopen(path.c_str(), "wb");
      if (stream_ == nullptr) {
        error = Reason(errno);
        return false;
      }
      path_ = path;
      return true;
    }
    error = S_ISDIR(existing.st_mode) ? "it is a folder" : "not a regular file";
    return false;
  }
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  std::string pattern = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error = Reason(errno);
    return false;
  }
  temporary_ = pattern;
  // Held on a file description of its own, so that it lasts until the temporary is renamed
  // or removed, past the stream's close.
  lock_ = dup(fd);
  if (lock_ < 0 || fcntl(lock_, F_SETFD, FD_CLOEXEC) != 0 || flock(lock_, LOCK_EX | LOCK_NB) != 0) {
    error = Reason(errno);
    close(fd);
    Discard();
    return false;
  }
  fchmod(fd, ModeFor(path));
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    error = Reason(errno);
    close(fd);
    Discard();
    return false;
  }
  path_ = path;
  RemoveLeftovers(folder.string(), target.filename().string(), std::filesystem::path(temporary_).filename().string());
  return true;
}

bool AtomicFile::Commit(std::string& error) {
  if (stream_ == nullptr) {
    error = "not open";
    return false;
  }
  int code = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) code = errno != 0 ? errno : EIO;
  if (code == 0 && !temporary_.empty() && fsync(fileno(stream_)) != 0) code = errno;
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  if (code == 0 && closed != 0) code = errno;
  if (temporary_.empty()) {
    if (code == 0 && closed != 0) code = errno;
    if (code != 0) error = Reason(code);
    return code == 0;
  }
  if (code == 0 && std::rename(temporary_.c_str(), path_.c_str()) != 0) code = errno;
  if (code != 0) {
    error = Reason(code);
    Discard();
    return false;
  }
  temporary_.clear();
  Unlock();
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  SyncFolder(folder.empty() ? "." : folder.string());
  return true;
}

bool WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t size, std::string& error) {
  AtomicFile file;
  if (!file.Open(path, error)) return false;
  errno = 0;
  if (size > 0 && std::fwrite(bytes, 1, size, file.Stream()) != size) {
    error = Reason(errno != 0 ? errno : EIO);
    return false;
  }
  return file.Commit(error);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code code;
  return std::filesystem::equivalent(a, b, code) && !code;
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace fileio
