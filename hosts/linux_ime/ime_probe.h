// Finds the input-method framework SDL talks to on Linux and whether it is running, so the
// platform can name the active input method ("IBus", "Fcitx") or report none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ime {

class ImeBridge;

// What the probe reads from the system; tests replace each part.
struct ImeSystem {
  std::function<std::optional<std::string>(const std::string& name)> getEnv;
  std::function<std::optional<std::string>(const std::string& path)> readFile;
  std::function<bool(int64_t pid)> processAlive;
  std::function<bool(const std::string& busName)> sessionBusHasOwner;
};

// The framework SDL picks follows SDL's own rule: Fcitx when SDL_IM_MODULE is "fcitx", or
// when SDL_IM_MODULE is unset and XMODIFIERS names "@im=fcitx"; IBus otherwise. The name is
// returned only when that framework is reachable: Fcitx owning its name on the session bus,
// IBus through IBUS_ADDRESS or the address file its daemon writes (with the daemon alive).
std::string DetectImeName(const ImeSystem& system);

// SDL's rule above: true when the framework of this session is Fcitx.
bool FcitxChosen(const ImeSystem& system);

// The address of the IBus daemon's bus (IBUS_ADDRESS, else the daemon's address file while
// the daemon lives), if there is one.
std::optional<std::string> FindIbusAddress(const ImeSystem& system);

// The real environment, files, processes and session bus.
ImeSystem SystemImeSystem();

// The session bus this process would use, if one is already there.
std::optional<std::string> SessionBusAddress();

// The client's own connection to the framework SDL's rule picks; nullptr when none answers.
std::unique_ptr<ImeBridge> ConnectImeBridge(const ImeSystem& system);

}  // namespace platform::ime
