#include "fileio/read_data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

bool ReadDataFile(const char* fileName, DataFileBytes& out, DataFileError* error, const DataFileLimits& limits) {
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

  out.fileSize = static_cast<uint64_t>(status.st_size);
  // Read in steps: each as far as the format says it wants (the whole file when it does not
  // tell), and never less than a block, so that small records do not cost a call each.
  constexpr uint64_t kStep = uint64_t{1} << 16;
  std::unique_ptr<uint8_t[]> data;
  size_t capacity = 0;
  size_t got = 0;
  for (;;) {
    uint64_t want = limits.wanted ? limits.wanted(data.get(), got) : UINT64_MAX;
    if (want <= got) break;
    if (want > limits.maxBytes && out.fileSize > limits.maxBytes) {
      why.systemError = EFBIG;
      return false;
    }
    want = std::min<uint64_t>(std::max<uint64_t>(want, got + kStep), out.fileSize);
    if (want <= got) break;  // the file ends here
    if constexpr (sizeof(size_t) < sizeof(uint64_t)) {
      if (want > SIZE_MAX) {
        why.systemError = ENOMEM;
        return false;
      }
    }
    if (want > capacity) {
      // Grown by half again at least, so that a format asking a little at a time costs few copies.
      const size_t grown = static_cast<size_t>(
          std::min<uint64_t>(std::max<uint64_t>(want, capacity + capacity / 2), out.fileSize));
      std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[grown]);
      if (!larger) {
        why.systemError = ENOMEM;
        return false;
      }
      if (got != 0) std::memcpy(larger.get(), data.get(), got);
      data = std::move(larger);
      capacity = grown;
    }
    // A file that shrinks while it is read gives what it still had; one that grows is read
    // only up to the size it had.
    const size_t before = got;
    while (got < want) {
      // At most 1 GiB a call: the Windows C runtime counts in unsigned int.
      const size_t chunk = std::min<size_t>(static_cast<size_t>(want) - got, size_t{1} << 30);
      const auto n = read(file.get(), data.get() + got, static_cast<unsigned>(chunk));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why.systemError = errno;
        return false;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (got < want || got == before) break;
  }
  out.data = std::move(data);
  out.size = got;
  return true;
}
