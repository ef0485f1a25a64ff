#include "fileio/read_data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

namespace {

// Data files are bytes: where the C runtime has a text mode (Windows) it must not turn line
// ends into something else. Opening must not wait on a pipe without a writer, where the
// system has pipes in the file tree, and the descriptor stays out of child processes. Each
// flag is asked for only where the C runtime has it.
#if defined(O_BINARY)
constexpr int kBinary = O_BINARY;
#else
constexpr int kBinary = 0;
#endif
#if defined(O_NONBLOCK)
constexpr int kNonBlocking = O_NONBLOCK;
#else
constexpr int kNonBlocking = 0;
#endif
#if defined(O_CLOEXEC)
constexpr int kCloseOnExec = O_CLOEXEC;
#else
constexpr int kCloseOnExec = 0;
#endif

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool ReadDataFile(const char* fileName, DataFileBytes& out, DataFileError* error) {
  out = DataFileBytes{};
  DataFileError ignored;
  DataFileError& why = error != nullptr ? *error : ignored;
  why = DataFileError{};
  if (fileName == nullptr) {
    why.systemError = EINVAL;
    return false;
  }
  // Non-blocking, so that opening a pipe without a writer cannot hang the client; it is
  // refused below like every other file that is not a regular one.
  FileDescriptor file(open(fileName, O_RDONLY | kBinary | kNonBlocking | kCloseOnExec));
  if (file.get() < 0) {
    why.systemError = errno;
    return false;
  }
  struct stat status {};
  if (fstat(file.get(), &status) != 0) {
    why.systemError = errno;
    return false;
  }
  if (!S_ISREG(status.st_mode) || status.st_size < 0) {
    why.notRegularFile = true;
    if (S_ISDIR(status.st_mode)) why.systemError = EISDIR;
    return false;
  }

  const auto size = static_cast<size_t>(status.st_size);
  if (size == 0) return true;
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size]);
  if (!data) {
    why.systemError = ENOMEM;
    return false;
  }
  // A file that shrinks while it is read gives what it still had; one that grows is read
  // only up to the size it had.
  size_t got = 0;
  while (got < size) {
    // At most 1 GiB a call: the Windows C runtime counts in unsigned int.
    const size_t chunk = std::min<size_t>(size - got, size_t{1} << 30);
    const auto n = read(file.get(), data.get() + got, static_cast<unsigned>(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why.systemError = errno;
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.data = std::move(data);
  out.size = got;
  return true;
}
