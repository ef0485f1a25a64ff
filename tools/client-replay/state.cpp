/*
 * Gathers the run's facts from the host and the client's globals into one JSON object and writes
 * it to a file, indented by two spaces.
 */
#include "state.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/fps_counter.h"
#include "app/globals.h"

namespace {

using nlohmann::json;

json WindowState() {
  // Without a window the entry is null, not a rectangle of zeros.
  if (g_hwnd == nullptr) return nullptr;
  RECT rect{};
  GetWindowRect(g_hwnd, &rect);
  return {{"x", rect.left}, {"y", rect.top}, {"width", rect.right - rect.left}, {"height", rect.bottom - rect.top}};
}

}  // namespace

bool WriteState(const std::string& path, platform::MemoryHost& host, std::optional<int> exitCode) {
  json state;
  // Both branches are wrapped in json because the conditional needs one common type.
  state["exitCode"] = exitCode ? json(*exitCode) : json(nullptr);
  state["frames"] = host.Frame();
  state["tick"] = host.TickCount();
  state["fps"] = g_fpsCounter.framesPerSecond;
  state["window"] = WindowState();
  // seam (world): camera, scroll, picked, player, characters.
  // seam (text box): textBox.
  if (const auto mode = host.CurrentDisplayMode())
    state["displayMode"] = {{"width", mode->width}, {"height", mode->height}, {"bpp", mode->bpp}};
  else
    state["displayMode"] = nullptr;

  std::ofstream out(path);
  out << state.dump(2) << '\n';
  return static_cast<bool>(out);
}
