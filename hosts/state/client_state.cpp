#include "hosts/state/client_state.h"

#include <nlohmann/json.hpp>

#include "app/fps_counter.h"
#include "app/globals.h"
#include "app/input.h"
#include "character/map_refs.h"
#include "character/player_character.h"
#include "fileio/atomic_file.h"
#include "map/map.h"
#include "platform/host.h"
#include "ui/ime_edit_box.h"

namespace {

using nlohmann::json;

json WindowState() {
  if (g_hwnd == nullptr) return nullptr;
  RECT rect{};
  GetWindowRect(g_hwnd, &rect);
  return {{"x", rect.left}, {"y", rect.top}, {"width", rect.right - rect.left}, {"height", rect.bottom - rect.top}};
}

// Only characters that have been placed hold a map object.
json CharacterState(const Character& character) {
  return {{"x", character.mapObject->x},
          {"y", character.mapObject->y},
          {"direction", character.direction},
          {"moving", character.moving}};
}

void WorldState(json& state) {
  const MapCamera& camera = g_map.Camera();
  state["camera"] = {{"x", camera.x}, {"y", camera.y}};
  state["scroll"] = {{"x", camera.scrollX}, {"y", camera.scrollY}};
  state["picked"] = {{"x", g_pickedTileX}, {"y", g_pickedTileY}, {"held", g_leftButtonHeld}};
  // Start-up sets the map references just before it places the characters; without them
  // (a failed load) there is no figure to report.
  if (g_currentMap == nullptr) {
    state["player"] = nullptr;
    state["characters"] = json::array();
    return;
  }
  json player = CharacterState(g_player);
  player["pathSteps"] = g_player.path ? g_player.path->Count() : 0;
  state["player"] = player;
  json characters = json::array();
  for (const auto& character : g_player.others) {
    json entry = CharacterState(*character);
    entry["id"] = character->id;
    characters.push_back(entry);
  }
  state["characters"] = characters;
}

// The text box as the HUD shows it: text and language converted from the ANSI code page, and
// the raw bytes in hex so that a test can check the exact encoding.
json TextBoxState() {
  const std::string bytes(g_editBox.text, static_cast<size_t>(g_editBox.length));
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  return {{"length", g_editBox.length},
          {"text", platform::AnsiToUtf8(bytes)},
          {"bytes", hex},
          {"language", platform::AnsiToUtf8(g_editBox.imeState.languageName)}};
}

}  // namespace

bool WriteClientState(const std::string& path, const ClientRunFacts& run, std::string& error) {
  json state;
  state["exitCode"] = run.exitCode ? json(*run.exitCode) : json(nullptr);
  state["frames"] = run.frames ? json(*run.frames) : json(nullptr);
  state["presents"] = run.presents ? json(*run.presents) : json(nullptr);
  state["tick"] = run.tick;
  state["fps"] = g_fpsCounter.framesPerSecond;
  state["window"] = WindowState();
  WorldState(state);
  state["textBox"] = TextBoxState();
  if (run.displayMode)
    state["displayMode"] = {{"width", run.displayMode->width}, {"height", run.displayMode->height},
                            {"bpp", run.displayMode->bpp}};
  else
    state["displayMode"] = nullptr;

  // Replaced rather than thrown: a stray byte in converted text must not lose the whole state.
  const std::string text = state.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  // Written whole or not at all: a full disk leaves the earlier state file as it was.
  return fileio::WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), error);
}
