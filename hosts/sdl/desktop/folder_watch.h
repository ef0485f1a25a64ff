// Waiting, without polling, for files to change in a few folders (Linux inotify). Editors save
// in more than one way: written in place, or written to a temporary file renamed over the name
// (Tiled), or a whole folder swapped for a new one (isowalk-mapc): each shows as a change of
// the name, or of the folder itself.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // False when the system gave no watch (inotify or the wake-up descriptor); nothing is then
  // ever reported.
  bool Ok() const { return inotify_ >= 0 && wake_ >= 0; }

  // Watches these folders from now on, in place of the earlier ones; changes queued for a
  // folder watched before and still wanted are kept for the next wait. Folders that do not
  // exist are left out. A folder replaced by another under its name is watched again only by
  // a new call: the caller renews the set after every change it acts on.
  void WatchFolders(const std::vector<std::filesystem::path>& folders);

  // Blocks until a file of a watched folder whose path `wanted` accepts was written, created,
  // removed or renamed (or a watched folder itself was moved or removed, reported as the
  // folder's path), then until `quietMs` pass without another change in the folders (ten
  // times that at most): a save made of several steps is one change. False, at once, once Stop
  // was called.
  bool WaitForChange(const std::function<bool(const std::filesystem::path&)>& wanted, int quietMs);

  // Ends a wait under way and every later one; callable from any thread.
  void Stop();

 private:
  // Reads what is queued; true when something `wanted` accepts changed.
  bool Drain(const std::function<bool(const std::filesystem::path&)>& wanted);

  int inotify_ = -1;
  int wake_ = -1;  // an eventfd: Stop writes it
  std::vector<std::pair<int, std::filesystem::path>> watches_;
};
