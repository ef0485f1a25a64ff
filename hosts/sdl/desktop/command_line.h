// The command line of the real-window client, parsed before any window opens.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/option_reader.h"

struct ClientOptions {
  std::string dataFolder;  // --data DIR; empty: the client picks one (data_folder.h)
  int32_t scale = 0;       // --scale N; 0: the largest factor that fits the desktop
  bool fullScreen = false; // --fullscreen
  bool unpaced = false;    // --unpaced: draw as often as the loop goes round, not once a refresh
  bool help = false;       // --help
  bool version = false;    // --version
  std::string statePath;   // --state FILE: the state JSON written when the client ends
  bool watch = false;      // --watch: reload the world whenever its files are saved
  std::string tiledMap;    // MAP.tmx|MAP.tmj: a Tiled map to convert and play; empty: none
  // The options after the map that belong to its conversion, as written ("--block", "solid").
  std::vector<std::string> mapOptions;
};

// The options, or nothing with a one-line reason in `error`: the caller prints it and ends
// with exit code 2. Options take their value as the next argument or after '='. One argument
// ending in .tmx, .tmj or .json names a Tiled map; after it, the options of `mapOptions` (the
// converter's table; its -o and --output excepted, as the client picks the folder) are taken
// for its conversion, the client's own still anywhere. Their values named "FILE" or "DIR" in
// the table are paths, made absolute from the working folder.
std::optional<ClientOptions> ParseClientOptions(int argc, const char* const* argv, std::string& error,
                                                std::span<const cli::OptionSpec> mapOptions = {});

// What --help prints, one option a line.
std::string ClientUsage(const std::string& program);
