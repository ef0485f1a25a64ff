/*
 * Writes a file under a temporary name beside its target and renames it over the target once the
 * bytes are synced, so the old content stays until the new is complete. The order is Open, writes
 * to the stream, then Commit. Discard, which the destructor and a new Open also run, closes the
 * stream and removes the temporary file. An empty `temporary_` with an open stream marks a device
 * or pipe that is written directly.
 */
#include "content/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace content {

namespace {

std::string Reason(int code) { return std::strerror(code); }

// The process's umask, read rather than set and restored: another thread creating a file in
// between would get no mask at all.
mode_t CurrentUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  // Stays the result when the status file cannot be opened or has no Umask line.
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
  // stat follows a symbolic link, so the mode comes from the file the link points to.
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
  return 0666 & ~CurrentUmask();
}

}  // namespace

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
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
  // The temporary file must share the target's folder, because rename cannot cross file systems.
  // For "out/a.map" the pattern is "out/.a.map.tmp-XXXXXX"; a bare file name uses ".".
  const std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  std::string pattern = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error = Reason(errno);
    return false;
  }
  temporary_ = pattern;
  // mkstemp creates the file readable and writable by its owner alone, so the wanted mode is set
  // here.
  fchmod(fd, ModeFor(path));
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    error = Reason(errno);
    close(fd);
    Discard();
    return false;
  }
  path_ = path;
  return true;
}

bool AtomicFile::Commit(std::string& error) {
  if (stream_ == nullptr) {
    error = "not open";
    return false;
  }
  int code = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) code = errno != 0 ? errno : EIO;
  // Synced before the rename, or a crash could leave the target's name on data that never reached
  // the disk.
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
  // The temporary name no longer exists after the rename; clearing it keeps Discard from unlinking
  // it.
  temporary_.clear();
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  SyncFolder(folder.empty() ? "." : folder.string());
  return true;
}

bool WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t size, std::string& error) {
  AtomicFile file;
  if (!file.Open(path, error)) return false;
  // Cleared so that a short write that sets no code is reported as EIO, not as some earlier error.
  errno = 0;
  if (size > 0 && std::fwrite(bytes, 1, size, file.Stream()) != size) {
    error = Reason(errno != 0 ? errno : EIO);
    return false;
  }
  return file.Commit(error);
}

// Compares the files themselves, so two spellings of one path match; a failed lookup counts as
// different.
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

}  // namespace content
