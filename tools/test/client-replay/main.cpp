// client-replay: runs the real client on the memory host from a script of input events,
// taking screenshots and state dumps along the way. It is how end-to-end behaviour is tested.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/globals.h"
#include "cli/command_line.h"
#include "content/png_image.h"
#include "hosts/memory/memory_host.h"
#include "hosts/state/client_state.h"
#include "options.h"
#include "output_check.h"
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

constexpr const char* kTool = "isowalk-replay";

// A fatal report ends the process inside WinMain; the state is still written then, from an
// exit handler, with the exit code 1 the report ends with.
ReplayHost* g_replayHost = nullptr;
std::string g_finalStatePath;
bool g_finalStateWritten = false;

bool WriteState(const std::string& path, platform::MemoryHost& host, std::optional<int> exitCode, std::string& error) {
  ClientRunFacts run;
  run.exitCode = exitCode;
  run.frames = host.Frame();
  run.presents = host.PresentCount();
  run.tick = host.TickCount();
  if (const auto mode = host.CurrentDisplayMode())
    run.displayMode = ClientRunFacts::DisplayMode{mode->width, mode->height, mode->bpp};
  return WriteClientState(path, run, error);
}

int CannotWrite(const std::string& path, const std::string& why) {
  return cli::Fail(kTool, "cannot write " + path + " (" + why + ")");
}

void WriteStateAtExit() {
  if (g_finalStateWritten || g_finalStatePath.empty() || g_replayHost == nullptr) return;
  g_finalStateWritten = true;
  // The exit code is the report's 1 already, failure or not; the line says which file is missing.
  if (std::string why; !WriteState(g_finalStatePath, *g_replayHost, 1, why)) CannotWrite(g_finalStatePath, why);
}

// The exit handler's state is for a fatal report inside WinMain only: once WinMain has
// returned, or memory ran out and the stack unwinds past it, there is nothing for it to do.
class ClientRun {
 public:
  ClientRun(ReplayHost& host, const std::string& statePath) {
    g_replayHost = &host;
    g_finalStatePath = statePath;
    std::atexit(WriteStateAtExit);
  }
  ClientRun(const ClientRun&) = delete;
  ClientRun& operator=(const ClientRun&) = delete;
  ~ClientRun() { g_finalStateWritten = true; }
};

// The process's peak and current resident memory, as the kernel counts them.
// False, with the reason in `error`, when the line did not reach the file.
bool LogMemory(FILE* log, int32_t frame, std::string& error) {
  std::ifstream status("/proc/self/status");
  long peakKb = -1;
  long currentKb = -1;
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) peakKb = std::strtol(line.c_str() + 6, nullptr, 10);
    if (line.rfind("VmRSS:", 0) == 0) currentKb = std::strtol(line.c_str() + 6, nullptr, 10);
  }
  errno = 0;
  if (std::fprintf(log, "%d %ld %ld\n", frame, peakKb, currentKb) >= 0 && std::fflush(log) == 0) return true;
  error = std::strerror(errno != 0 ? errno : EIO);
  return false;
}

}  // namespace

// The tool's own failures (misuse 2; a script it cannot use, an output it refuses or cannot
// write 1) follow the other tools. Otherwise the exit code is the client's: 0, 1 after a fatal
// report, 255 for -1. An output that could not be written turns a client's 0 into 1 and
// leaves a failing client's own code, which says more; the line on stderr tells them apart.
int Main(int argc, char** argv) {
  int exitCode = 0;
  const auto args = cli::Parse(argc, argv, kReplayOptionSpecs, 0, 1, kTool, kReplayUsage, exitCode);
  if (!args) return exitCode;
  std::string error;
  const auto options = ReplayOptionsFrom(*args, error);
  if (!options) return cli::Misuse(kTool, error);

  std::vector<ScriptStep> steps;
  if (!options->scriptPath.empty()) {
    auto parsed = ReadScriptFile(options->scriptPath, error);
    if (!parsed) return cli::Fail(kTool, error);
    steps = std::move(*parsed);
  }
  std::vector<std::string> outputs = {options->statePath, options->memoryPath};
  for (const auto& step : steps)
    if (step.kind != ScriptStep::Kind::Input) outputs.push_back(step.path);
  if (const std::string refusal = OutputThatIsAnInput(outputs, options->scriptPath); !refusal.empty())
    return cli::Fail(kTool, refusal);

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
  g_skipStillFrames = options->skipStillFrames;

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

  // A shot or state that cannot be written does not stop the run (the later ones may be what
  // the caller is after), but the run fails.
  bool outputFailed = false;
  const auto writeShots = [&](int32_t frame, const platform::ImageView& image) {
    const auto [first, last] = shots.equal_range(frame);
    for (auto it = first; it != last; ++it) {
      if (std::string why; !content::WritePngPixelsFile(it->second, image.pixels, image.width, image.height,
                                                         image.pitchPixels, content::PngChannels::Rgb, why)) {
        CannotWrite(it->second, why);
        outputFailed = true;
      }
    }
  };
  // Drawing every frame, a frame's shot is its presented picture (none when the frame was
  // dropped). Skipping still frames, it is what the window shows when the frame ends, which is
  // the same picture whenever the frame would have been presented.
  if (!options->skipStillFrames) host.onPresent = writeShots;
  // A log that grows along the run, not written whole at the end: a run that crashes or is
  // killed still leaves what it measured.
  std::unique_ptr<FILE, int (*)(FILE*)> memoryLog(nullptr, &std::fclose);
  if (!options->memoryPath.empty()) {
    memoryLog.reset(std::fopen(options->memoryPath.c_str(), "w"));
    if (!memoryLog) return CannotWrite(options->memoryPath, std::strerror(errno));
  }

  // The first reason a line of the memory log was lost, told once at the end.
  std::string memoryLogError;
  host.onSleep = [&](int32_t frame) {
    if (std::string why; memoryLog && frame % 1000 == 0 && !LogMemory(memoryLog.get(), frame, why) &&
                         memoryLogError.empty())
      memoryLogError = why;
    if (options->skipStillFrames && !host.LastImage().empty() && shots.count(frame) != 0) {
      const int32_t width = host.LastImageWidth();
      writeShots(frame, platform::ImageView{host.LastImage().data(), width, host.LastImageHeight(), width});
    }
    const auto [first, last] = states.equal_range(frame);
    for (auto it = first; it != last; ++it) {
      if (std::string why; !WriteState(it->second, host, std::nullopt, why)) {
        CannotWrite(it->second, why);
        outputFailed = true;
      }
    }
    if (frame == options->frames) {
      platform::HostEvent close;
      close.kind = platform::HostEvent::Kind::Close;
      host.QueueEvent(frame + 1, close);
    }
  };

  int result = 0;
  {
    const ClientRun run(host, options->statePath);
    char commandLine[] = "";
    result = WinMain(nullptr, nullptr, commandLine, SW_SHOW);
  }

  // A state file asked for and not written is a failed run, whatever the client's own code.
  if (std::string why; !options->statePath.empty() && !WriteState(options->statePath, host, result, why)) {
    CannotWrite(options->statePath, why);
    outputFailed = true;
  }
  if (memoryLog && std::fclose(memoryLog.release()) != 0 && memoryLogError.empty())
    memoryLogError = std::strerror(errno);
  if (!memoryLogError.empty()) {
    CannotWrite(options->memoryPath, memoryLogError);
    outputFailed = true;
  }
  return outputFailed && result == 0 ? 1 : result;
}

int main(int argc, char** argv) { return cli::GuardedMain(kTool, argc, argv, Main); }
