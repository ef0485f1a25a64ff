#include "hosts/sdl/program/sdl_entry.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/globals.h"
#include "fileio/message_text.h"
#include "hosts/sdl/desktop/command_line.h"
#include "hosts/sdl/desktop/data_folder.h"
#include "hosts/sdl/desktop/map_cache.h"
#include "hosts/sdl/desktop/screenshot_writer.h"
#include "hosts/sdl/desktop/xdg_dirs.h"
#include "hosts/sdl/program/tiled_play.h"
#include "hosts/sdl/program/world_watch.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/state/client_state.h"
#include "tools/user/mapc/mapc_command.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace {

// The name of the user's locale for characters, the way the C library resolves it from LC_ALL,
// LC_CTYPE and LANG (the character category alone: with the categories set apart, the whole
// locale's name would be a list of them).
std::string UserLocale() {
  if (const char* name = std::setlocale(LC_CTYPE, "")) {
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

std::string ProgramName(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr || *argv[0] == '\0') return "isowalk";
  return std::filesystem::path(argv[0]).filename().string();
}

// Where a shot went, on the terminal: the window shows nothing of it.
void ReportShot(const std::optional<std::filesystem::path>& saved) {
  if (saved) {
    std::printf("screenshot %s\n", saved->c_str());
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "cannot save a screenshot\n");
  }
}

}  // namespace

int RunSdlClient(int argc, char** argv, bool fullScreen) {
  const std::string program = ProgramName(argc, argv);
  std::string error;
  const std::optional<ClientOptions> options = ParseClientOptions(argc, argv, error, mapc::Options());
  if (!options) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(ClientUsage(program).c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("%s %s\n", program.c_str(), CLIENT_VERSION);
    return 0;
  }

  const XdgEnvironment env = XdgEnvironment::FromProcess();
  std::error_code code;
  const std::filesystem::path working = std::filesystem::current_path(code);
  // A Tiled map is played from the folder it is converted into.
  std::optional<TiledPlay> play;
  std::vector<std::string> mapInputs;
  if (!options->tiledMap.empty()) {
    const std::filesystem::path cacheHome = CacheHome(env);
    if (cacheHome.empty()) {
      std::fprintf(stderr, "%s: no cache folder to convert the map into (set HOME or XDG_CACHE_HOME)\n",
                   program.c_str());
      return 2;
    }
    const std::filesystem::path map = std::filesystem::absolute(options->tiledMap, code).lexically_normal();
    play = TiledPlay{program, CLIENT_VERSION, map, options->mapOptions,
                     MapCacheFolder(cacheHome, map, options->mapOptions)};
    TiledOutcome outcome = PrepareTiledMap(*play);
    if (outcome.exitCode != 0) return outcome.exitCode;
    mapInputs = std::move(outcome.inputs);
  }
  const DataFolderChoice data = ChooseDataFolder(play ? play->folder.string() : options->dataFolder, working,
                                                 UserWorldFolder(env), InstalledWorldFolder());
  if (!data.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), data.error.c_str());
    return 2;
  }
  if (!data.warning.empty()) std::fprintf(stderr, "%s: %s\n", program.c_str(), data.warning.c_str());
  // The state file is named from where the client was started, not from the data folder.
  std::filesystem::path statePath;
  if (!options->statePath.empty()) statePath = std::filesystem::absolute(options->statePath, code);
  // Named from where the client started, for a watch that enters it again after a swap.
  const std::filesystem::path dataFolder = std::filesystem::absolute(data.folder, code).lexically_normal();
  if (data.folder != working && chdir(data.folder.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot enter the data folder %s\n", program.c_str(), data.folder.c_str());
    return 2;
  }
  g_fullScreen = fullScreen || options->fullScreen;
  // The unpaced loop is the platform's own: every frame drawn and shown.
  g_skipStillFrames = !options->unpaced;

  platform::SetAnsiCodePage(platform::CodePageFromLocale(UserLocale().c_str()));
  // F12: into the pictures folder, or the data folder when the user has none. Declared before
  // the host so that it outlives it and finishes every shot.
  ScreenshotWriter screenshots([env, folder = data.folder] { return PicturesFolder(env).value_or(folder); },
                               ReportShot);
  // --watch: declared before the host, so that it outlives every frame.
  std::unique_ptr<WorldWatch> watch;
  if (options->watch) {
    watch = play ? std::make_unique<WorldWatch>(*play, mapInputs) : std::make_unique<WorldWatch>(dataFolder);
    if (!watch->Ok()) std::fprintf(stderr, "%s: cannot watch the files for changes; --watch does nothing\n", program.c_str());
  }
  platform::SdlHostOptions hostOptions;
  if (watch) hostOptions.betweenFrames = [&watch] { watch->Apply(); };
  hostOptions.windowScale = options->scale;
  hostOptions.unpaced = options->unpaced;
  if (const char* log = std::getenv("ISOWALK_PRESENT_LOG"); log != nullptr && *log != '\0') hostOptions.presentLogPath = log;
  hostOptions.onScreenshot = [&screenshots](const platform::ImageView& image) {
    screenshots.Save(image.pixels, image.width, image.height, image.pitchPixels);
  };
  std::unique_ptr<platform::Host> host = platform::CreateSdlHost(std::move(hostOptions));
  // Without a display there is no window: the exit code of a failed window creation.
  if (!host) return -1;
  platform::SetHost(host.get());
  int result = WinMain(nullptr, nullptr, nullptr, SW_SHOW);
  if (!statePath.empty()) {
    ClientRunFacts run;
    run.exitCode = result;
    run.tick = host->TickCount();
    // A state file asked for and not written is a failed run, whatever the client's own code.
    if (std::string why; !WriteClientState(statePath.string(), run, why)) {
      std::fprintf(stderr, "%s: cannot write %s (%s)\n", program.c_str(),
                   fileio::OneLine(statePath.string()).c_str(), why.c_str());
      if (result == 0) result = 1;
    }
  }
  platform::SetHost(nullptr);
  return result;
}
