#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/win32.h"

struct ReplayFault {
  std::string call;
  int32_t nth = 0;  // 0: every call
  HRESULT result = 0;
};

struct ReplayOptions {
  int32_t screenWidth = 1024;
  int32_t screenHeight = 768;
  uint32_t startTick = 1000000;
  uint32_t sleepMs = 1;
  int32_t frames = 100000;
  uint32_t codePage = 1252;
  std::string imeName;
  bool fullScreen = false;
  bool skipStillFrames = false;
  int32_t captionHeight = 0;  // the window frame the platform models; none by default
  int32_t borderWidth = 0;
  std::vector<ReplayFault> faults;
  std::string statePath;
  std::string memoryPath;
  std::string scriptPath;
};

// The options client-replay knows, for cli::Parse.
extern const std::vector<cli::OptionSpec> kReplayOptionSpecs;

// The options from the parsed command line; on a value it cannot use returns nothing and puts
// the reason in `error`.
std::optional<ReplayOptions> ReplayOptionsFrom(const cli::ParsedArgs& args, std::string& error);

extern const char kReplayUsage[];
