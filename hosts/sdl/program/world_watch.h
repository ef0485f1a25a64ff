// --watch: a worker thread waits for saves of the world's files and, for a Tiled map,
// converts it again; the window's thread then swaps the new world in between two frames
// (Apply). Conversion never holds up a frame, and the core stays on its one thread.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl/desktop/folder_watch.h"
#include "hosts/sdl/program/tiled_play.h"

class WorldWatch {
 public:
  // A Tiled map: its files (`inputs`, from the conversion that made the running world) are
  // watched, and a save converts it again into `play.folder`.
  WorldWatch(TiledPlay play, std::vector<std::string> inputs);
  // A data folder: any change of its files (a tool writing into it, or swapping it whole).
  explicit WorldWatch(std::filesystem::path dataFolder);
  // Stops and joins the worker; a conversion under way is finished first.
  ~WorldWatch();
  WorldWatch(const WorldWatch&) = delete;
  WorldWatch& operator=(const WorldWatch&) = delete;

  // False when the system gave no file watch (a line has been printed).
  bool Ok() const { return watch_.Ok(); }

  // On the window's thread, between frames: when a change is ready, enters the world's folder
  // again (a folder swapped whole is a new folder under the old name) and reloads the world, or
  // shows why not on the HUD and the terminal. Cheap when nothing is ready.
  void Apply();

 private:
  struct Ready {
    bool converted = true;  // false: the save could not be converted; `error` says why
    std::string error;
  };

  void Run();
  std::vector<std::filesystem::path> FoldersToWatch() const;
  bool Wanted(const std::filesystem::path& path) const;

  std::optional<TiledPlay> play_;
  std::filesystem::path folder_;  // the world's data folder
  std::vector<std::string> inputs_;  // the worker's own
  bool lastFailed_ = false;          // the worker's own
  FolderWatch watch_;
  std::mutex mutex_;
  std::optional<Ready> ready_;  // under mutex_
  std::atomic<bool> pending_{false};
  std::thread worker_;
};
