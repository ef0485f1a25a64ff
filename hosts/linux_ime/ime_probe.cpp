/*
 * Decides from the environment, a few files and the process list which input-method framework
 * serves the session, and whether it is there. FcitxChosen makes the choice; DetectImeName then
 * checks only the chosen framework, through the bus name for Fcitx or FindIbusAddress for IBus.
 * System access goes through the ImeSystem passed in, and no state is kept between calls.
 */
#include "hosts/linux_ime/ime_probe.h"

#include <charconv>
#include <sstream>

namespace platform::ime {

namespace {

constexpr const char* kFcitxBusName = "org.freedesktop.portal.Fcitx";

std::string Trim(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  const auto end = s.find_last_not_of(" \t\r\n");
  return s.substr(begin, end - begin + 1);
}

}  // namespace

bool FcitxChosen(const ImeSystem& system) {
  // Once set, even to an empty value, this variable decides alone and XMODIFIERS is not read.
  const auto module = system.getEnv("SDL_IM_MODULE");
  if (module) return *module == "fcitx";
  const auto modifiers = system.getEnv("XMODIFIERS");
  return modifiers && modifiers->find("@im=fcitx") != std::string::npos;
}

namespace {

std::optional<std::string> MachineId(const ImeSystem& system) {
  for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
    if (auto id = system.readFile(path)) {
      std::string trimmed = Trim(*id);
      if (!trimmed.empty()) return trimmed;
    }
  }
  return std::nullopt;
}

// The file an IBus daemon writes for the X display: <config>/ibus/bus/<machine>-<host>-<n>.
std::optional<std::string> IbusAddressFile(const ImeSystem& system) {
  const auto machine = MachineId(system);
  if (!machine) return std::nullopt;
  std::string display = system.getEnv("DISPLAY").value_or("");
  if (display.empty()) display = ":0.0";
  // The last colon splits host from number, and the screen is cut off: ":0.0" gives "unix" and
  // "0", "box:10.1" gives "box" and "10".
  const auto colon = display.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string host = display.substr(0, colon);
  if (host.empty()) host = "unix";
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty()) return std::nullopt;

  std::string config = system.getEnv("XDG_CONFIG_HOME").value_or("");
  if (config.empty()) {
    const std::string home = system.getEnv("HOME").value_or("");
    if (home.empty()) return std::nullopt;
    config = home + "/.config";
  }
  return config + "/ibus/bus/" + *machine + "-" + host + "-" + number;
}

}  // namespace

std::optional<std::string> FindIbusAddress(const ImeSystem& system) {
  // An address from the environment is taken as it is, without the pid check below.
  if (const auto address = system.getEnv("IBUS_ADDRESS"); address && !address->empty()) return address;
  const auto path = IbusAddressFile(system);
  if (!path) return std::nullopt;
  const auto contents = system.readFile(*path);
  if (!contents) return std::nullopt;
  std::string address;
  std::optional<int64_t> pid;
  std::istringstream lines(*contents);
  for (std::string line; std::getline(lines, line);) {
    line = Trim(line);
    if (line.rfind("IBUS_ADDRESS=", 0) == 0) address = line.substr(13);
    if (line.rfind("IBUS_DAEMON_PID=", 0) == 0) {
      int64_t value = -1;  // an unreadable pid cannot name a live daemon
      const char* first = line.data() + 16;
      const char* last = line.data() + line.size();
      // The whole rest of the line must be a number. An empty or overflowing one leaves value at
      // -1.
      if (std::from_chars(first, last, value).ptr != last) value = -1;
      pid = value;
    }
  }
  if (address.empty()) return std::nullopt;
  // A daemon that went away leaves its file behind; the pid tells.
  if (pid && !(*pid > 0 && system.processAlive(*pid))) return std::nullopt;
  // A file without a pid line is accepted on its address alone.
  return address;
}

std::string DetectImeName(const ImeSystem& system) {
  // A chosen Fcitx that is not running gives an empty name; IBus is not tried in its place.
  if (FcitxChosen(system)) return system.sessionBusHasOwner(kFcitxBusName) ? "Fcitx" : "";
  return FindIbusAddress(system) ? "IBus" : "";
}

}  // namespace platform::ime
