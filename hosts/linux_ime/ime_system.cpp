// The real system behind the input-method probe: environment, files, processes, D-Bus; and
// the connection to the framework it finds.
#include <dbus/dbus.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "hosts/linux_ime/ime_bridge.h"
#include "hosts/linux_ime/ime_dbus.h"
#include "hosts/linux_ime/ime_probe.h"

namespace platform::ime {

// Only a bus that is already there: libdbus would otherwise try to auto-launch one.
std::optional<std::string> SessionBusAddress() {
  // A variable that is set but empty counts as unset here, so the search goes on to the runtime
  // folder.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info{};
    // With XDG_RUNTIME_DIR=/run/user/1000 the result is unix:path=/run/user/1000/bus. The check
    // proves only that a socket file exists, not that a bus answers on it.
    if (stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return "unix:path=" + socket;
  }
  return std::nullopt;
}

namespace {

// Opens a connection for each query. A missing address, a failed connection and a failed query all
// read as "no owner", so the caller cannot tell them apart.
bool SessionBusHasOwner(const std::string& name) {
  const auto address = SessionBusAddress();
  if (!address) return false;
  const ConnectionPtr connection = OpenBus(*address);
  if (!connection) return false;
  DBusError error;
  dbus_error_init(&error);
  const bool owned = dbus_bus_name_has_owner(connection.get(), name.c_str(), &error);
  // Must be read before dbus_error_free, which puts the error back to its unset state.
  const bool failed = dbus_error_is_set(&error);
  dbus_error_free(&error);
  return owned && !failed;
}

}  // namespace

ImeSystem SystemImeSystem() {
  ImeSystem system;
  system.getEnv = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    // Unlike SessionBusAddress, this keeps unset (nothing) apart from set but empty (an empty
    // string).
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  system.readFile = [](const std::string& path) -> std::optional<std::string> {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
  };
  system.processAlive = [](int64_t pid) {
    // kill gives 0 and negative ids a meaning of their own (process groups, or every process), so
    // they must not reach it.
    if (pid <= 0) return false;
    // EPERM: the process exists but belongs to someone else.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
  };
  system.sessionBusHasOwner = SessionBusHasOwner;
  return system;
}

// The choice is final: when Fcitx is chosen and has no bus address, the result is null and IBus is
// not tried. The Fcitx address comes from the process's real environment, even when `system`
// supplies other values.
std::unique_ptr<ImeBridge> ConnectImeBridge(const ImeSystem& system) {
  if (FcitxChosen(system)) {
    const auto address = SessionBusAddress();
    return address ? ConnectFcitx(*address) : nullptr;
  }
  const auto address = FindIbusAddress(system);
  return address ? ConnectIbus(*address) : nullptr;
}

}  // namespace platform::ime
