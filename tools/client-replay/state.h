#pragma once

#include <optional>
#include <string>

#include "platform/memory_host.h"

// Writes what the run looks like now as JSON: exitCode (null while running), frames, tick,
// fps, window and the state of each subsystem that has landed.
bool WriteState(const std::string& path, platform::MemoryHost& host, std::optional<int> exitCode);
