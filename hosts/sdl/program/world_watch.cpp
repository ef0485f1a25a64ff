#include "hosts/sdl/program/world_watch.h"

#include <unistd.h>

#include <cstdio>
#include <set>
#include <utility>

#include "app/hud_message.h"
#include "app/world_reload.h"
#include "fileio/message_text.h"

namespace {

// Long enough for an editor's save (a temporary written, then renamed) to be one change; short
// beside the second within which a save is to show.
constexpr int kQuietMs = 60;
// How long a failure stays on the HUD.
constexpr uint32_t kMessageMs = 10000;

// The HUD draws bytes of the active code page: what is not plain ASCII shows as '?'.
std::string ForHud(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte >= 0x20 && byte < 0x7F ? c : '?';
  }
  return shown;
}

}  // namespace

WorldWatch::WorldWatch(TiledPlay play, std::vector<std::string> inputs)
    : play_(std::move(play)), folder_(play_->folder), inputs_(std::move(inputs)) {
  if (watch_.Ok()) worker_ = std::thread([this] { Run(); });
}

WorldWatch::WorldWatch(std::filesystem::path dataFolder) : folder_(std::move(dataFolder)) {
  if (watch_.Ok()) worker_ = std::thread([this] { Run(); });
}

WorldWatch::~WorldWatch() {
  watch_.Stop();
  if (worker_.joinable()) worker_.join();
}

std::vector<std::filesystem::path> WorldWatch::FoldersToWatch() const {
  std::set<std::filesystem::path> folders;
  if (play_) {
    for (const std::string& input : inputs_) folders.insert(std::filesystem::path(input).parent_path());
    folders.insert(play_->map.parent_path());
  } else {
    // The folder, and where it lies, for a tool that swaps it for a new one whole.
    folders.insert(folder_);
    folders.insert(folder_.parent_path());
  }
  return {folders.begin(), folders.end()};
}

bool WorldWatch::Wanted(const std::filesystem::path& path) const {
  if (play_) {
    // After a failure anything in the folders may mend it (a tileset the map names appears).
    if (lastFailed_) return true;
    if (path == play_->map) return true;
    for (const std::string& input : inputs_)
      if (path == std::filesystem::path(input)) return true;
    return false;
  }
  if (path == folder_) return true;
  if (path.parent_path() != folder_) return false;
  // Temporaries and staging folders start with a dot; the error log is the client's own.
  const std::string name = path.filename().string();
  return !name.empty() && name[0] != '.' && name != "ErrLog.txt";
}

void WorldWatch::Run() {
  for (;;) {
    watch_.WatchFolders(FoldersToWatch());
    if (!watch_.WaitForChange([this](const std::filesystem::path& path) { return Wanted(path); }, kQuietMs))
      return;
    Ready ready;
    if (play_) {
      TiledOutcome outcome = ConvertIntoCache(*play_);
      // A world made: its files. A save refused: what the running world was made from, and
      // what this save got to.
      if (outcome.exitCode == 0) inputs_ = std::move(outcome.inputs);
      else for (std::string& input : outcome.inputs) inputs_.push_back(std::move(input));
      lastFailed_ = outcome.exitCode != 0;
      ready.converted = !lastFailed_;
      ready.error = outcome.error;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ready_ = std::move(ready);
    }
    pending_.store(true, std::memory_order_release);
  }
}

void WorldWatch::Apply() {
  if (!pending_.exchange(false, std::memory_order_acquire)) return;
  std::optional<Ready> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready.swap(ready_);
  }
  if (!ready) return;
  if (!ready->converted) {
    // The converter has said it on the terminal.
    ShowHudMessage(ForHud(ready->error).c_str(), kMessageMs);
    return;
  }
  if (chdir(folder_.c_str()) != 0) {
    const std::string error = "cannot enter the data folder " + folder_.string();
    std::fprintf(stderr, "%s\n", fileio::OneLine(error).c_str());
    ShowHudMessage(ForHud(error).c_str(), kMessageMs);
    return;
  }
  std::string error;
  if (!ReloadWorld(error)) {
    std::fprintf(stderr, "cannot reload the world: %s\n", error.c_str());
    ShowHudMessage(ForHud("cannot reload the world: " + error).c_str(), kMessageMs);
    return;
  }
  ClearHudMessage();
  std::printf("reloaded the world\n");
  std::fflush(stdout);
}
