#include "app/sdl_entry.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/client_state.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/sdl_host.h"

namespace {

// The user's locale name, the way the C library resolves it from LC_ALL, LC_CTYPE and LANG.
std::string UserLocale() {
  if (const char* name = std::setlocale(LC_ALL, "")) {
    std::string resolved = name;
    // Only the name is wanted: the client formats its numbers in the "C" locale, as the
    // platform's C runtime does whatever the system language.
    std::setlocale(LC_ALL, "C");
    return resolved;
  }
  // The locale is not installed here; the name the user asked for still says the language.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

int RunSdlClient(const std::string& statePath) {
  platform::SetAnsiCodePage(platform::CodePageFromLocale(UserLocale().c_str()));
  std::unique_ptr<platform::Host> host = platform::CreateSdlHost();
  // Without a display there is no window: the exit code of a failed window creation.
  if (!host) return -1;
  platform::SetHost(host.get());
  const int result = WinMain(nullptr, nullptr, nullptr, SW_SHOW);
  if (!statePath.empty()) {
    ClientRunFacts run;
    run.exitCode = result;
    run.tick = host->TickCount();
    if (!WriteClientState(statePath, run)) std::fprintf(stderr, "client: cannot write %s\n", statePath.c_str());
  }
  platform::SetHost(nullptr);
  return result;
}
