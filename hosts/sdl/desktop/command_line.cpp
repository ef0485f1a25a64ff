#include "hosts/sdl/desktop/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

// Largest window factor accepted: 640 x 480 times 16 is already beyond any display sold.
constexpr long kMaxScale = 16;

using Apply = bool (*)(ClientOptions& options, const std::string& value, std::string& error);

struct OptionSpec {
  const char* name;
  const char* value;  // the value's name in the help; nullptr for a flag
  const char* help;
  Apply apply;
};

bool ApplyData(ClientOptions& options, const std::string& value, std::string& error) {
  if (value.empty()) {
    error = "--data needs a folder";
    return false;
  }
  options.dataFolder = value;
  return true;
}

bool ApplyScale(ClientOptions& options, const std::string& value, std::string& error) {
  errno = 0;
  char* end = nullptr;
  const long scale = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno != 0 || scale < 1 || scale > kMaxScale) {
    error = "--scale needs a whole number from 1 to " + std::to_string(kMaxScale) + ", not '" + value + "'";
    return false;
  }
  options.scale = static_cast<int32_t>(scale);
  return true;
}

bool ApplyFullScreen(ClientOptions& options, const std::string&, std::string&) {
  options.fullScreen = true;
  return true;
}

bool ApplyState(ClientOptions& options, const std::string& value, std::string& error) {
  if (value.empty()) {
    error = "--state needs a file name";
    return false;
  }
  options.statePath = value;
  return true;
}

bool ApplyHelp(ClientOptions& options, const std::string&, std::string&) {
  options.help = true;
  return true;
}

bool ApplyVersion(ClientOptions& options, const std::string&, std::string&) {
  options.version = true;
  return true;
}

constexpr OptionSpec kOptions[] = {
    {"--data", "DIR",
     "run in the data folder DIR (default: the working folder when it holds \"SpriteList.txt\", "
     "else your own copy of the sample world)",
     ApplyData},
    {"--scale", "N", "open the window N times as large, 1 to 16 (default: the largest that fits the desktop)",
     ApplyScale},
    {"--fullscreen", nullptr, "take the whole screen, like isowalk-fullscreen", ApplyFullScreen},
    {"--state", "FILE", "when the client ends, write its state (text box, player, camera) to FILE as JSON",
     ApplyState},
    {"--help", nullptr, "print this help and exit", ApplyHelp},
    {"--version", nullptr, "print the version and exit", ApplyVersion},
};

const OptionSpec* Find(std::string_view name) {
  for (const OptionSpec& option : kOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

std::optional<ClientOptions> ParseClientOptions(int argc, const char* const* argv, std::string& error) {
  ClientOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] != nullptr ? argv[i] : "";
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionSpec* option = arg.rfind("--", 0) == 0 ? Find(name) : nullptr;
    if (option == nullptr) {
      error = (arg.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") + arg + "' (see --help)";
      return std::nullopt;
    }
    std::string value;
    if (option->value != nullptr) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < argc && argv[i + 1] != nullptr) {
        value = argv[++i];
      } else {
        error = name + " needs a value (" + option->value + ")";
        return std::nullopt;
      }
    } else if (equals != std::string::npos) {
      error = name + " takes no value";
      return std::nullopt;
    }
    if (!option->apply(options, value, error)) return std::nullopt;
  }
  return options;
}

std::string ClientUsage(const std::string& program) {
  std::string usage = "usage: " + program + " [options]\n"
                      "Shows the world of the data folder in a window. F12 saves a screenshot.\n";
  for (const OptionSpec& option : kOptions) {
    std::string left = std::string("  ") + option.name;
    if (option.value != nullptr) left += std::string(" ") + option.value;
    left.resize(std::max<size_t>(left.size() + 2, 16), ' ');
    usage += left + option.help + "\n";
  }
  return usage;
}
