#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

// One line of a replay script. Input goes to the host; shots and state dumps are the
// tool's own.
struct ScriptStep {
  enum class Kind { Input, Shot, State };
  int32_t frame = 0;
  Kind kind = Kind::Input;
  platform::HostEvent input;
  std::string path;
};

// Parses a whole script; on a mistake returns nothing and names the line in `error`.
std::optional<std::vector<ScriptStep>> ParseScript(std::istream& in, std::string& error);

// Reads and parses the script file `path`. Only a regular file is read: a pipe or a device
// (/dev/zero) is refused at once rather than waited on. On failure returns nothing, with
// `error` naming the file and why.
std::optional<std::vector<ScriptStep>> ReadScriptFile(const std::string& path, std::string& error);

// Virtual-key code for a key name of the script (LEFT, ESCAPE, A, 7, 0x41 ...); 0 if unknown.
uint32_t VirtualKeyFromName(const std::string& name);
