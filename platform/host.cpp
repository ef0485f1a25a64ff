// The current host and the platform's process-wide state.
#include "platform/host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/state.h"

namespace platform {
namespace {

Host* g_host = nullptr;

// Never destroyed: global objects of the client may still make platform calls while the
// process winds down.
PlatformState& StateStorage() {
  static PlatformState* state = new PlatformState;
  return *state;
}

}  // namespace

Host::~Host() {
  if (g_host == this) g_host = nullptr;
}

void SetHost(Host* host) { g_host = host; }

Host& CurrentHost() {
  if (g_host == nullptr) {
    // A platform call before the host's main set one up is a programming error.
    std::fputs("platform: no host set (SetHost must run before WinMain)\n", stderr);
    std::abort();
  }
  return *g_host;
}

Host* HostOrNull() { return g_host; }

PlatformState& State() { return StateStorage(); }

PlatformWindow* FindWindow(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  for (const auto& window : State().windows)
    if (window.get() == hwnd) return window.get();
  return nullptr;
}

std::string ActiveImeName() {
  const PlatformState& state = State();
  if (state.imeName) return *state.imeName;
  return CurrentHost().ImeName();
}

void ResetPlatform() {
  ClearQueue();
  PlatformState& state = State();
  state = PlatformState{};
}

}  // namespace platform
