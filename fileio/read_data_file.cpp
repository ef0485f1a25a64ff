#include "fileio/read_data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>

namespace {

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

bool ReadDataFile(const char* fileName, DataFileBytes& out) {
  out = DataFileBytes{};
  if (fileName == nullptr) return false;
  // Non-blocking, so that opening a pipe without a writer cannot hang the client; it is
  // refused below like every other file that is not a regular one.
  FileDescriptor file(open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return false;
  struct stat status {};
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) return false;

  const auto size = static_cast<size_t>(status.st_size);
  if (size == 0) return true;
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size]);
  if (!data) return false;
  // A file that shrinks while it is read gives what it still had; one that grows is read
  // only up to the size it had.
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(file.get(), data.get() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.data = std::move(data);
  out.size = got;
  return true;
}
