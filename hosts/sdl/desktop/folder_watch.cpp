#include "hosts/sdl/desktop/folder_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <utility>

namespace {

constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                             IN_MOVE_SELF | IN_ONLYDIR;

// Waits for either descriptor; the first is readable (1), the second (2), the time ran out (0).
int WaitFor(int inotify, int wake, int timeoutMs) {
  pollfd fds[2] = {{inotify, POLLIN, 0}, {wake, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(fds, 2, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return 0;
    if (fds[1].revents != 0) return 2;
    return 1;
  }
}

}  // namespace

FolderWatch::FolderWatch() {
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

FolderWatch::~FolderWatch() {
  if (inotify_ >= 0) ::close(inotify_);
  if (wake_ >= 0) ::close(wake_);
}

void FolderWatch::WatchFolders(const std::vector<std::filesystem::path>& folders) {
  if (!Ok()) return;
  // A folder watched already keeps its watch (the system hands back the same descriptor), so
  // what it queued meanwhile (a save during a conversion) is still read; only folders no
  // longer wanted, or replaced under their name, are let go.
  std::vector<std::pair<int, std::filesystem::path>> watches;
  for (const std::filesystem::path& folder : folders) {
    const int descriptor = inotify_add_watch(inotify_, folder.c_str(), kEvents);
    if (descriptor >= 0) watches.emplace_back(descriptor, folder);
  }
  for (const auto& [descriptor, folder] : watches_) {
    bool kept = false;
    for (const auto& [now, name] : watches) kept = kept || now == descriptor;
    if (!kept) inotify_rm_watch(inotify_, descriptor);
  }
  watches_ = std::move(watches);
}

bool FolderWatch::Drain(const std::function<bool(const std::filesystem::path&)>& wanted) {
  bool changed = false;
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t length = ::read(inotify_, buffer, sizeof(buffer));
    if (length <= 0) return changed;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        // Events were lost: count it as a change rather than miss a save.
        changed = true;
        continue;
      }
      for (const auto& [descriptor, folder] : watches_) {
        if (descriptor != event->wd) continue;
        const bool self = (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0;
        if (self) changed = changed || wanted(folder);
        else if (event->len > 0) changed = changed || wanted(folder / event->name);
      }
    }
  }
}

bool FolderWatch::WaitForChange(const std::function<bool(const std::filesystem::path&)>& wanted, int quietMs) {
  if (!Ok()) return false;
  // The first change: wait as long as it takes.
  for (;;) {
    const int ready = WaitFor(inotify_, wake_, -1);
    if (ready == 2) return false;
    if (ready == 1 && Drain(wanted)) break;
  }
  // Then the quiet time after the last of its steps, but no longer than ten of them in all: a
  // folder that never rests (a log written beside the map) must not hold a save back.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * quietMs);
  for (;;) {
    const int ready = WaitFor(inotify_, wake_, quietMs);
    if (ready == 2) return false;
    if (ready == 0 || std::chrono::steady_clock::now() >= until) return true;
    Drain(wanted);
  }
}

void FolderWatch::Stop() {
  if (wake_ < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof(one));
}
