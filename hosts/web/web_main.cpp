// The browser build's program: the page's data package is the data folder, the page's
// language picks the code page, and the core's WinMain runs on the page's host.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/globals.h"
#include "hosts/state/client_state.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_page.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace {

// Where web-page.sh's data package puts the world.
constexpr char kDataFolder[] = "/world";

}  // namespace

// The state JSON client-replay writes, for whoever drives the page (the browser tests).
extern "C" EMSCRIPTEN_KEEPALIVE int web_host_write_state(const char* path) {
  ClientRunFacts run;
  if (platform::Host* host = platform::HostOrNull()) run.tick = host->TickCount();
  std::string why;
  if (WriteClientState(path, run, why)) return 1;
  std::fprintf(stderr, "isowalk: %s\n", why.c_str());
  return 0;
}

int main() {
  char locale[64] = {};
  web_page_locale(locale, sizeof locale);
  platform::SetAnsiCodePage(platform::CodePageFromLocale(locale));
  if (chdir(kDataFolder) != 0) std::fprintf(stderr, "isowalk: the page holds no data folder %s\n", kDataFolder);
  std::unique_ptr<platform::Host> host = platform::CreateWebHost();
  platform::SetHost(host.get());
  const int result = WinMain(nullptr, nullptr, nullptr, SW_SHOW);
  platform::ReportWebExit(result);
  platform::SetHost(nullptr);
  return result;
}
