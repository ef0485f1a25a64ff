// client-replay: runs the real client on the memory host from a script of input events,
// taking screenshots and state dumps along the way. It is how end-to-end behaviour is tested.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/globals.h"
#include "content/png_image.h"
#include "fileio/message_text.h"
#include "hosts/memory/memory_host.h"
#include "hosts/state/client_state.h"
#include "options.h"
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
// exit handler, with the exit code 1 the report ends with.
ReplayHost* g_replayHost = nullptr;
std::string g_finalStatePath;
bool g_finalStateWritten = false;

bool WriteState(const std::string& path, platform::MemoryHost& host, std::optional<int> exitCode) {
  ClientRunFacts run;
  run.exitCode = exitCode;
  run.frames = host.Frame();
  run.tick = host.TickCount();
  if (const auto mode = host.CurrentDisplayMode())
    run.displayMode = ClientRunFacts::DisplayMode{mode->width, mode->height, mode->bpp};
  std::string ignored;
  return WriteClientState(path, run, ignored);
}

void WriteStateAtExit() {
  if (g_finalStateWritten || g_finalStatePath.empty() || g_replayHost == nullptr) return;
  g_finalStateWritten = true;
  WriteState(g_finalStatePath, *g_replayHost, 1);
}

// The process's peak and current resident memory, as the kernel counts them.
void LogMemory(FILE* log, int32_t frame) {
  std::ifstream status("/proc/self/status");
  long peakKb = -1;
  long currentKb = -1;
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) peakKb = std::strtol(line.c_str() + 6, nullptr, 10);
    if (line.rfind("VmRSS:", 0) == 0) currentKb = std::strtol(line.c_str() + 6, nullptr, 10);
  }
  std::fprintf(log, "%d %ld %ld\n", frame, peakKb, currentKb);
  std::fflush(log);
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto args = cli::Parse(argc, argv, kReplayOptionSpecs, 0, 1, "isowalk-replay", kReplayUsage, exitCode);
  if (!args) return exitCode;
  std::string error;
  const auto options = ReplayOptionsFrom(*args, error);
  if (!options) return cli::Misuse("isowalk-replay", error);

  std::vector<ScriptStep> steps;
  if (!options->scriptPath.empty()) {
    std::ifstream script(options->scriptPath);
    if (!script) {
      std::fprintf(stderr, "isowalk-replay: cannot open %s\n", options->scriptPath.c_str());
      return 2;
    }
    auto parsed = ParseScript(script, error);
    if (!parsed) {
      std::fprintf(stderr, "isowalk-replay: %s: %s\n", options->scriptPath.c_str(), error.c_str());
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
  hostOptions.frame = platform::WindowFrame{options->captionHeight, options->borderWidth};
  ReplayHost host(hostOptions);
  for (const auto& fault : options->faults) host.FailCall(fault.call, fault.nth, fault.result);
  platform::SetHost(&host);
  platform::SetAnsiCodePage(options->codePage);
  g_fullScreen = options->fullScreen;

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

  host.onPresent = [&](int32_t frame, const platform::ImageView& image) {
    const auto [first, last] = shots.equal_range(frame);
    for (auto it = first; it != last; ++it) {
      if (!content::WritePngPixelsFile(it->second, image.pixels, image.width, image.height, image.pitchPixels, content::PngChannels::Rgb))
        std::fprintf(stderr, "isowalk-replay: cannot write %s\n", it->second.c_str());
    }
  };
  std::unique_ptr<FILE, int (*)(FILE*)> memoryLog(nullptr, &std::fclose);
  if (!options->memoryPath.empty()) {
    memoryLog.reset(std::fopen(options->memoryPath.c_str(), "w"));
    if (!memoryLog) {
      std::fprintf(stderr, "isowalk-replay: cannot write %s\n", options->memoryPath.c_str());
      return 2;
    }
  }

  host.onSleep = [&](int32_t frame) {
    if (memoryLog && frame % 1000 == 0) LogMemory(memoryLog.get(), frame);
    const auto [first, last] = states.equal_range(frame);
    for (auto it = first; it != last; ++it) {
      if (!WriteState(it->second, host, std::nullopt))
        std::fprintf(stderr, "isowalk-replay: cannot write %s\n", it->second.c_str());
    }
    if (frame == options->frames) {
      platform::HostEvent close;
      close.kind = platform::HostEvent::Kind::Close;
      host.QueueEvent(frame + 1, close);
    }
  };

  g_replayHost = &host;
  g_finalStatePath = options->statePath;
  std::atexit(WriteStateAtExit);

  char commandLine[] = "";
  const int result = WinMain(nullptr, nullptr, commandLine, SW_SHOW);

  g_finalStateWritten = true;
  // A state file asked for and not written is a failed run, whatever the client's own code.
  if (!options->statePath.empty() && !WriteState(options->statePath, host, result)) {
    std::fprintf(stderr, "isowalk-replay: cannot write %s\n", fileio::OneLine(options->statePath).c_str());
    return result == 0 ? 1 : result;
  }
  return result;
}
