/*
 * Turns the argument list into ClientOptions or a single error message, and builds the help text.
 * One table pairs each client option with the function that applies it; for parsing, the
 * converter's options are placed behind the client's in a common list, so an option's index tells
 * whose it is. Arguments are taken in order, and that order matters: a converter option is
 * accepted only after the map's name. The converter's options are not interpreted here but
 * collected as text, and the first error ends the parse.
 */
#include "hosts/sdl/desktop/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "cli/option_reader.h"

namespace {

// Largest window factor accepted: 640 x 480 times 16 is already beyond any display sold.
constexpr long kMaxScale = 16;

using Apply = bool (*)(ClientOptions& options, const std::string& value, std::string& error);

// Like the other apply functions, it sets `error` and leaves the option untouched when it returns
// false; on success `error` is not written.
bool ApplyData(ClientOptions& options, const std::string& value, std::string& error) {
  if (value.empty()) {
    error = "--data needs a folder";
    return false;
  }
  options.dataFolder = value;
  return true;
}

bool ApplyScale(ClientOptions& options, const std::string& value, std::string& error) {
  // strtol sets errno on overflow but never clears it, so an old value would look like a failure.
  errno = 0;
  char* end = nullptr;
  const long scale = std::strtol(value.c_str(), &end, 10);
  // `end` stops at the first character that is not part of the number, so "2x" and "abc" are
  // refused. Leading blanks and a plus sign are accepted, as strtol skips them.
  if (value.empty() || *end != '\0' || errno != 0 || scale < 1 || scale > kMaxScale) {
    error = "--scale needs a whole number from 1 to " + std::to_string(kMaxScale) + ", not '" + value + "'";
    return false;
  }
  options.scale = static_cast<int32_t>(scale);
  return true;
}

// Flags ignore the value parameter; a value given to one is reported by the parser as an unwanted
// value.
bool ApplyFullScreen(ClientOptions& options, const std::string&, std::string&) {
  options.fullScreen = true;
  return true;
}

bool ApplyUnpaced(ClientOptions& options, const std::string&, std::string&) {
  options.unpaced = true;
  return true;
}

bool ApplyState(ClientOptions& options, const std::string& value, std::string& error) {
  if (value.empty()) {
    error = "--state needs a file name";
    return false;
  }
  options.statePath = value;
  return true;
}

// A Tiled map by its name's ending, as the converter reads it: .tmx in XML, .tmj or .json in
// JSON. Any other word stays an argument the client does not take.
bool IsTiledMapName(const std::string& text) {
  // A leading dash marks an option, so "-x.tmx" is no map name while "./-x.tmx" is.
  if (text.empty() || text[0] == '-') return false;
  std::string lower;
  for (const char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* ending : {".tmx", ".tmj", ".json"}) {
    const std::string suffix = ending;
    // The name must be longer than the ending, so ".tmx" alone is refused. Case does not matter:
    // "Town.TMX" passes.
    if (lower.size() > suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

// A path among the converter's values is named from the starting folder, as the user meant it:
// the client converts (again, with --watch) after it changed into the data folder.
std::string MapOptionValue(const cli::OptionSpec& spec, const std::string& value) {
  // The value name shown in the help also decides the treatment here: only options whose value is
  // called exactly FILE or DIR have it resolved, so a path option under another name would be
  // passed on as typed.
  const std::string kind = spec.valueName != nullptr ? spec.valueName : "";
  if ((kind != "FILE" && kind != "DIR") || value.empty()) return value;
  std::error_code unknown;
  const std::filesystem::path absolute = std::filesystem::absolute(value, unknown);
  // If the working folder cannot be determined, the value is passed on as typed. Otherwise the
  // dots are resolved by text alone: started in /w/maps, "../out/./a.txt" becomes /w/out/a.txt.
  return unknown ? value : absolute.lexically_normal().string();
}

bool ApplyWatch(ClientOptions& options, const std::string&, std::string&) {
  options.watch = true;
  return true;
}

bool ApplyHelp(ClientOptions& options, const std::string&, std::string&) {
  options.help = true;
  return true;
}

bool ApplyVersion(ClientOptions& options, const std::string&, std::string&) {
  options.version = true;
  return true;
}

// One table: the reader reads it, the help lists it, and each option applies its value.
struct ClientOption {
  cli::OptionSpec spec;
  Apply apply;
};

// The position in this table is the index the parser uses to find the apply function, and also the
// order of the help. A new entry here is enough for both.
constexpr ClientOption kOptions[] = {
    {{"--data", true, "DIR",
      "run in the data folder DIR (default: the working folder when it holds \"SpriteList.txt\", "
      "else your own copy of the sample world)"},
     ApplyData},
    {{"--scale", true, "N", "open the window N times as large, 1 to 16 (default: the largest that fits the desktop)"},
     ApplyScale},
    {{"--fullscreen", false, nullptr, "take the whole screen, like isowalk-fullscreen"}, ApplyFullScreen},
    {{"--unpaced", false, nullptr,
      "draw and show every frame as fast as the loop goes round, not once a display refresh "
      "(for measuring: keeps a core busy)"},
     ApplyUnpaced},
    {{"--state", true, "FILE", "when the client ends, write its state (text box, player, camera) to FILE as JSON"},
     ApplyState},
    {{"--watch", false, nullptr,
      "reload the world whenever the Tiled map or a file it uses is saved (with --data or no map: "
      "whenever the data folder's files change)"},
     ApplyWatch},
    {{"--help", false, nullptr, "print this help and exit"}, ApplyHelp},
    {{"--version", false, nullptr, "print the version and exit"}, ApplyVersion},
};

}  // namespace

std::optional<ClientOptions> ParseClientOptions(int argc, const char* const* argv, std::string& error,
                                                std::span<const cli::OptionSpec> mapOptions) {
  std::vector<cli::OptionSpec> specs;
  for (const ClientOption& option : kOptions) specs.push_back(option.spec);
  // Taken before the converter's options are added, since it marks the border between the two
  // groups: indexes 0 to 7 are the client's and 8 is the first of the converter's.
  const size_t clientCount = specs.size();
  // The converter's options follow the client's; a name both know is the client's.
  for (const cli::OptionSpec& spec : mapOptions) {
    // The converter's help options are left out because --help is the client's own. The comparison
    // covers only the client's part of the list, not the converter options added so far.
    const std::string name = spec.name;
    if (name != "--help" && name != "-h" &&
        std::none_of(specs.begin(), specs.begin() + static_cast<std::ptrdiff_t>(clientCount),
                     [&](const cli::OptionSpec& own) { return name == own.name; }))
      specs.push_back(spec);
  }
  // "--" ends nothing: a map's name never starts with a dash the user could not write as
  // "./-name", and the client refuses it like any other unknown option.
  cli::OptionReader reader(argc, argv, specs, /*doubleDashEndsOptions=*/false);
  ClientOptions options;
  while (const std::optional<cli::Arg> arg = reader.Next()) {
    switch (arg->kind) {
      case cli::Arg::Kind::kOption:
        if (arg->index < clientCount) {
          // A repeated option is simply applied again, so the last one counts: "--scale 2 --scale
          // 3" gives 3.
          if (!kOptions[arg->index].apply(options, arg->value, error)) return std::nullopt;
        } else if (options.tiledMap.empty()) {
          // This test precedes the one for -o, so -o before the map gets this message and -o after
          // it the next one.
          error = arg->name + " is an option of the map's conversion: give it after the map (see --help)";
          return std::nullopt;
        } else if (arg->name == "-o" || arg->name == "--output") {
          error = arg->name + " is not for the client: it converts the map into a cache folder of its own";
          return std::nullopt;
        } else {
          // Name and value become two separate entries, in the order given; a flag adds only its
          // name.
          options.mapOptions.push_back(arg->name);
          if (arg->option->takesValue) options.mapOptions.push_back(MapOptionValue(*arg->option, arg->value));
        }
        break;
      case cli::Arg::Kind::kPositional:
        // With no converter options passed in, maps are not supported and a map name is refused
        // like any other word. A second map name is refused too, as tiledMap is already filled.
        if (!mapOptions.empty() && options.tiledMap.empty() && IsTiledMapName(arg->text)) {
          options.tiledMap = arg->text;
          break;
        }
        [[fallthrough]];
      case cli::Arg::Kind::kUnknown:
        // rfind with position 0 tests only the start of the text, so a dash further on does not
        // make it an "option".
        error = (arg->text.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") + arg->text +
                "' (see --help)";
        return std::nullopt;
      case cli::Arg::Kind::kMissingValue:
        error = arg->name + " needs a value (" + (arg->option->valueName ? arg->option->valueName : "VALUE") + ")";
        return std::nullopt;
      case cli::Arg::Kind::kUnwantedValue:
        error = arg->name + " takes no value";
        return std::nullopt;
    }
  }
  // Checked after the loop because the two can come in either order.
  if (!options.tiledMap.empty() && !options.dataFolder.empty()) {
    error = "--data and a Tiled map cannot be given together: the map's world is made from it";
    return std::nullopt;
  }
  // --help and --version only set flags and do not stop the parse, so a wrong argument after them
  // still gives an error.
  return options;
}

// Lists the client's own options from the table; the converter's are only referred to.
std::string ClientUsage(const std::string& program) {
  std::string usage = "usage: " + program + " [options]\n"
                      "       " + program + " [options] MAP.tmx|MAP.tmj [conversion options]\n"
                      "Shows the world of the data folder in a window, or a Tiled map converted as isowalk-mapc\n"
                      "converts it (its options after the map, except -o; see isowalk-mapc --help) into a cache\n"
                      "folder that is used again while the map and its files are unchanged. F12 saves a screenshot.\n";
  for (const ClientOption& option : kOptions) {
    std::string left = std::string("  ") + option.spec.name;
    if (option.spec.valueName != nullptr) left += std::string(" ") + option.spec.valueName;
    // Pads to column 16 but keeps at least two blanks: "  --data DIR" has 12 characters and gets 4
    // blanks, while a left part longer than 14 pushes its help text to the right.
    left.resize(std::max<size_t>(left.size() + 2, 16), ' ');
    usage += left + option.spec.help + "\n";
  }
  usage += "Environment:\n"
           "  ISOWALK_PRESENT_LOG=FILE  append a line to FILE for every frame drawn: the time (monotonic\n"
           "                            clock, microseconds) and the first and last row that changed\n"
           "  XDG_CACHE_HOME            where converted Tiled maps are kept (default ~/.cache), under\n"
           "                            isowalk/maps\n";
  return usage;
}
