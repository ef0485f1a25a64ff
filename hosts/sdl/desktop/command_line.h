// The command line of the real-window client, parsed before any window opens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct ClientOptions {
  std::string dataFolder;  // --data DIR; empty: the client picks one (data_folder.h)
  int32_t scale = 0;       // --scale N; 0: the largest factor that fits the desktop
  bool fullScreen = false; // --fullscreen
  bool unpaced = false;    // --unpaced: draw as often as the loop goes round, not once a refresh
  bool help = false;       // --help
  bool version = false;    // --version
  std::string statePath;   // --state FILE: the state JSON written when the client ends
};

// The options, or nothing with a one-line reason in `error`: the caller prints it and ends
// with exit code 2. Options take their value as the next argument or after '='.
std::optional<ClientOptions> ParseClientOptions(int argc, const char* const* argv, std::string& error);

// What --help prints, one option a line.
std::string ClientUsage(const std::string& program);
