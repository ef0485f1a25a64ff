// client-replay: runs the real client on the memory host from a script of input events,
// taking screenshots and state dumps along the way. It is how end-to-end behaviour is tested.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "app/client_state.h"
#include "app/globals.h"
#include "options.h"
#include "platform/memory_host.h"
#include "png_writer.h"
#include "script.h"

namespace {

// Message boxes are printed as they happen, so they are seen even when the run ends in a
// fatal report right after.
class ReplayHost : public platform::MemoryHost {
 public:
  using MemoryHost::MemoryHost;
  void MessageBox(const std::string& caption, const std::string& text) override {
    std::fprintf(stderr, "messagebox \"%s\" \"%s\"\n", caption.c_str(), text.c_str());
    MemoryHost::MessageBox(caption, text);
  }
};

// A fatal report ends the process inside WinMain; the state is still written then, from an
// exit handler, with the exit code 0 the report ends with.
ReplayHost* g_replayHost = nullptr;
std::string g_finalStatePath;
// Set once the final state is dealt with, so that the exit handler does nothing after a normal
// return from WinMain.
bool g_finalStateWritten = false;

// `exitCode` is empty for a dump taken while the client still runs; the display mode is left unset
// when the host reports none.
bool WriteState(const std::string& path, platform::MemoryHost& host, std::optional<int> exitCode) {
  ClientRunFacts run;
  run.exitCode = exitCode;
  run.frames = host.Frame();
  run.tick = host.TickCount();
  if (const auto mode = host.CurrentDisplayMode())
    run.displayMode = ClientRunFacts::DisplayMode{mode->width, mode->height, mode->bpp};
  return WriteClientState(path, run);
}

// Ending the process from inside WinMain does not unwind main's stack, so the host that
// g_replayHost points to still exists here. An empty path means no final state was asked for.
void WriteStateAtExit() {
  if (g_finalStateWritten || g_finalStatePath.empty() || g_replayHost == nullptr) return;
  g_finalStateWritten = true;
  WriteState(g_finalStatePath, *g_replayHost, 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParseReplayOptions(argc, argv, error);
  if (!options) {
    // No options and no error text means the usage was asked for: it goes to stdout with exit code
    // 0. A real mistake goes to stderr with 2.
    if (!error.empty()) std::fprintf(stderr, "client-replay: %s\n", error.c_str());
    std::fputs(kReplayUsage, error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }

  std::vector<ScriptStep> steps;
  if (!options->scriptPath.empty()) {
    std::ifstream script(options->scriptPath);
    if (!script) {
      std::fprintf(stderr, "client-replay: cannot open %s\n", options->scriptPath.c_str());
      return 2;
    }
    auto parsed = ParseScript(script, error);
    if (!parsed) {
      std::fprintf(stderr, "client-replay: %s: %s\n", options->scriptPath.c_str(), error.c_str());
      return 2;
    }
    steps = std::move(*parsed);
  }

  platform::MemoryHost::Options hostOptions;
  hostOptions.screenWidth = options->screenWidth;
  hostOptions.screenHeight = options->screenHeight;
  hostOptions.startTick = options->startTick;
  hostOptions.sleepMs = options->sleepMs;
  hostOptions.imeName = options->imeName;
  ReplayHost host(hostOptions);
  for (const auto& fault : options->faults) host.FailCall(fault.call, fault.nth, fault.result);
  // The host, with its faults, has to be in place before WinMain runs, as do the code page and the
  // full-screen flag.
  platform::SetHost(&host);
  platform::SetAnsiCodePage(options->codePage);
  g_fullScreen = options->fullScreen;

  // Multimaps, because a script may ask for several files on the same frame; equal_range below
  // finds them all.
  std::multimap<int32_t, std::string> shots;
  std::multimap<int32_t, std::string> states;
  for (auto& step : steps) {
    switch (step.kind) {
      case ScriptStep::Kind::Input:
        host.QueueEvent(step.frame, std::move(step.input));
        break;
      case ScriptStep::Kind::Shot:
        shots.emplace(step.frame, step.path);
        break;
      case ScriptStep::Kind::State:
        states.emplace(step.frame, step.path);
        break;
    }
  }

  // A shot is written only when this is called with its frame number. A failed write is reported
  // and the run goes on.
  host.onPresent = [&](int32_t frame, const platform::ImageView& image) {
    const auto [first, last] = shots.equal_range(frame);
    for (auto it = first; it != last; ++it) {
      if (!WritePng(it->second, image.pixels, image.width, image.height, image.pitchPixels))
        std::fprintf(stderr, "client-replay: cannot write %s\n", it->second.c_str());
    }
  };
  host.onSleep = [&](int32_t frame) {
    const auto [first, last] = states.equal_range(frame);
    for (auto it = first; it != last; ++it) {
      if (!WriteState(it->second, host, std::nullopt))
        std::fprintf(stderr, "client-replay: cannot write %s\n", it->second.c_str());
    }
    // The client is stopped by a close event queued for the following frame, so it leaves through
    // its own shutdown, and the dumps of this last frame are already written.
    if (frame == options->frames) {
      platform::HostEvent close;
      close.kind = platform::HostEvent::Kind::Close;
      host.QueueEvent(frame + 1, close);
    }
  };

  g_replayHost = &host;
  g_finalStatePath = options->statePath;
  // The path string was constructed before this registration, so it is destroyed only after the
  // handler has run.
  std::atexit(WriteStateAtExit);

  // WinMain takes a writable char pointer, which a string literal cannot be passed as.
  char commandLine[] = "";
  const int result = WinMain(nullptr, nullptr, commandLine, SW_SHOW);

  // From here the handler must stay idle: it would run after `host` is gone, and would replace the
  // client's real exit code with 0.
  g_finalStateWritten = true;
  if (!options->statePath.empty() && !WriteState(options->statePath, host, result))
    std::fprintf(stderr, "client-replay: cannot write %s\n", options->statePath.c_str());
  return result;
}
