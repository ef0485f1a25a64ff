// The real system behind the input-method probe: environment, files, processes, D-Bus.
#include <dbus/dbus.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/sdl_ime_probe.h"

namespace platform::sdl {

namespace {

struct ConnectionCloser {
  void operator()(DBusConnection* connection) const {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
  }
};
using ConnectionPtr = std::unique_ptr<DBusConnection, ConnectionCloser>;

struct ErrorGuard {
  DBusError error;
  ErrorGuard() { dbus_error_init(&error); }
  ~ErrorGuard() { dbus_error_free(&error); }
  ErrorGuard(const ErrorGuard&) = delete;
  ErrorGuard& operator=(const ErrorGuard&) = delete;
};

// Only a bus that is already there: libdbus would otherwise try to auto-launch one.
std::optional<std::string> SessionBusAddress() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info{};
    if (stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return "unix:path=" + socket;
  }
  return std::nullopt;
}

bool SessionBusHasOwner(const std::string& name) {
  const auto address = SessionBusAddress();
  if (!address) return false;
  ErrorGuard guard;
  ConnectionPtr connection(dbus_connection_open_private(address->c_str(), &guard.error));
  if (!connection) return false;
  // A private connection must not end the process when the bus goes away.
  dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
  if (!dbus_bus_register(connection.get(), &guard.error)) return false;
  const bool owned = dbus_bus_name_has_owner(connection.get(), name.c_str(), &guard.error);
  return owned && !dbus_error_is_set(&guard.error);
}

}  // namespace

ImeSystem SystemImeSystem() {
  ImeSystem system;
  system.getEnv = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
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
    if (pid <= 0) return false;
    // EPERM: the process exists but belongs to someone else.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
  };
  system.sessionBusHasOwner = SessionBusHasOwner;
  return system;
}

}  // namespace platform::sdl
