#include "tests/support/process_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// A file descriptor, closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Reset(); }

  int Get() const { return fd_; }
  bool Open() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

// Close-on-exec, so that only the ends the child puts on 1 and 2 reach the program.
bool MakePipe(Pipe& pipe) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pipe.read = Fd(fds[0]);
  pipe.write = Fd(fds[1]);
  return true;
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1000));
}

// Reads both pipes until the child has closed them, or until the deadline. Reading both at
// once keeps a child that fills one pipe while we wait on the other from blocking for ever.
// False at the deadline.
bool Collect(Fd& out, Fd& err, std::string& outText, std::string& errText, Clock::time_point deadline) {
  Fd* sources[2] = {&out, &err};
  std::string* sinks[2] = {&outText, &errText};
  while (out.Open() || err.Open()) {
    if (Clock::now() >= deadline) return false;
    pollfd fds[2];
    int watched[2];
    nfds_t count = 0;
    for (int i = 0; i < 2; ++i) {
      if (!sources[i]->Open()) continue;
      fds[count] = {sources[i]->Get(), POLLIN, 0};
      watched[count++] = i;
    }
    const int ready = poll(fds, count, MillisecondsLeft(deadline));
    if (ready < 0 && errno != EINTR) return true;  // nothing more can be read
    if (ready <= 0) continue;
    for (nfds_t k = 0; k < count; ++k) {
      if (fds[k].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(fds[k].fd, buffer, sizeof buffer);
      if (got > 0)
        sinks[watched[k]]->append(buffer, static_cast<size_t>(got));
      else if (got == 0 || errno != EINTR)
        sources[watched[k]]->Reset();
    }
  }
  return true;
}

enum class Reaped { kEnded, kLost, kRunning };

// Waits for the child until the deadline: it may have closed its output and still run on.
Reaped Reap(pid_t child, int& status, Clock::time_point deadline) {
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return Reaped::kEnded;
    if (done < 0 && errno != EINTR) return Reaped::kLost;
    if (Clock::now() >= deadline) return Reaped::kRunning;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& args, const std::filesystem::path& workingFolder,
                         std::chrono::milliseconds timeLimit) {
  ProcessResult result;
  if (args.empty()) return result;
  // Everything the child needs is made before fork: after it, the child only makes system calls.
  std::vector<std::string> argStorage = args;
  std::vector<char*> argv;
  for (std::string& arg : argStorage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string folder = workingFolder.string();

  Pipe out;
  Pipe err;
  if (!MakePipe(out) || !MakePipe(err)) {
    result.err = std::string("cannot make a pipe: ") + std::strerror(errno);
    return result;
  }
  const pid_t child = fork();
  if (child == 0) {
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || dup2(input, 0) < 0 || dup2(out.write.Get(), 1) < 0 || dup2(err.write.Get(), 2) < 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (child < 0) {
    result.err = std::string("cannot fork: ") + std::strerror(errno);
    return result;
  }
  // Our copies of the writing ends go, so that the pipes end when the child's do.
  out.write.Reset();
  err.write.Reset();

  const Clock::time_point deadline = Clock::now() + timeLimit;
  int status = 0;
  Reaped reaped = Reaped::kRunning;
  if (Collect(out.read, err.read, result.out, result.err, deadline)) reaped = Reap(child, status, deadline);
  if (reaped == Reaped::kRunning) {
    kill(child, SIGKILL);
    pid_t done = 0;
    do {
      done = waitpid(child, &status, 0);
    } while (done < 0 && errno == EINTR);
    reaped = done == child ? Reaped::kEnded : Reaped::kLost;
    result.timedOut = true;
    std::fprintf(stderr, "%s: still running after %.1f s; killed\n", args[0].c_str(),
                 std::chrono::duration<double>(timeLimit).count());
  }
  if (reaped != Reaped::kEnded) return result;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace testsupport
