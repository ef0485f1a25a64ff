// The client's state as JSON: what the world, the player and the text box look like now.
// Written by client-replay along its script and by the real client when it ends, so tests
// read both the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What only the runner knows: how far the run has come and how it ended.
struct ClientRunFacts {
  std::optional<int> exitCode;             // null while the client is still running
  std::optional<int64_t> frames;           // null when the host does not count frames
  std::optional<int64_t> presents;         // pictures handed to the host; null when not counted
  uint32_t tick = 0;                       // GetTickCount now
  struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bpp = 0;
  };
  std::optional<DisplayMode> displayMode;  // null when no display mode was set
};

// Writes exitCode, frames, tick, fps, window and the state of each subsystem, replacing `path`
// only once complete. False, with the system's reason in `error`, when it cannot be written.
bool WriteClientState(const std::string& path, const ClientRunFacts& run, std::string& error);
