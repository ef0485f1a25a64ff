/*
 * Turns client-replay's parsed command line into a ReplayOptions value, or into one error message
 * that starts with the option at fault. The spec table tells cli::Parse which options exist;
 * ReplayOptionsFrom then takes the parsed result and leans on the small parsers in the unnamed
 * namespace for numbers and fault descriptions. An absent numeric option keeps the default set in
 * the struct, so the defaults quoted in the usage text have to match those. Numbers are
 * range-checked before they are narrowed to 32-bit fields. Paths pass through as plain text, and
 * no file is opened here.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char kReplayUsage[] =
    "usage: isowalk-replay [options] [SCRIPT]       run in the data folder, like the client\n"
    "  --screen WxH         screen size the platform reports (default 1024x768)\n"
    "  --tick MS            GetTickCount at start (default 1000000)\n"
    "  --sleep-ms MS        how far one Sleep(1) moves the virtual clock (default 1)\n"
    "  --frames N           after frame N, post WM_CLOSE (default 100000, a safety bound)\n"
    "  --codepage CP        the ANSI code page (default 1252)\n"
    "  --ime-name NAME      the input method the platform reports as active (default: none)\n"
    "  --fullscreen         set g_fullScreen before start-up\n"
    "  --skip-still-frames  draw a frame only when its picture would differ from the one\n"
    "                       shown, as the desktop client does (default: draw every frame);\n"
    "                       a shot is then what the window shows when its frame ends\n"
    "  --window-frame C,B   a captioned window gets a caption C pixels high and a border B\n"
    "                       pixels wide (default 0,0: no frame)\n"
    "  --fail CALL[#N]=HR   make the N-th call (default: every call) of platform call CALL fail\n"
    "                       with HRESULT HR (decimal or 0x hex)\n"
    "  --state FILE         write the state as JSON after WinMain returns\n"
    "  --memory FILE        every 1000 frames, append the frame, the peak and the current\n"
    "                       resident memory (kB) to FILE\n"
    "Script lines are FRAME EVENT ARGS ('#' starts a comment), the event taking effect at that\n"
    "frame: key NAME down|up, type TEXT, ime TEXT, compose TEXT, langchange NAME, move X Y,\n"
    "press, release, click X Y, close, quit CODE, lose (every DirectDraw surface is lost, as\n"
    "when the user switches away), expose (the window's picture is damaged: WM_PAINT),\n"
    "shot FILE.png, state FILE.json. X Y are client-area pixels.\n"
    "Writes only the shots, states and --state file it is told to (and what the client itself\n"
    "writes in the data folder, such as ErrLog.txt), never the script or a file of the data folder.\n"
    "Exit code: the client's (0; 1 after a fatal report; 255 for -1). 1 also when the script\n"
    "cannot be read, an output is one of the inputs, or an output cannot be written (a client\n"
    "that failed keeps its own code); 2 on misuse.\n";

namespace {

// Whole-string unsigned number in decimal or 0x hex, within [0, max].
bool ParseNumber(const std::string& text, uint64_t max, uint64_t& value) {
  // strtoull accepts a minus sign and wraps the result, so "-18446744073709551615" would come out
  // as 1 and pass the range check. Empty text has to be refused here too: it would leave end on
  // the terminator and read as 0.
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  // strtoull sets errno on overflow but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || parsed > max) return false;
  value = parsed;
  return true;
}

// Signed counterpart of ParseNumber with both bounds inclusive; value is written only on success.
bool ParseSigned(const std::string& text, int64_t min, int64_t max, int64_t& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || parsed < min || parsed > max) return false;
  value = parsed;
  return true;
}

// Splits at the first '=', then looks for '#' in the left part. "X#3=0x80004005" gives call "X",
// nth 3 and result -2147467259, the same 32 bits read as signed. Without '#', nth keeps its 0,
// which means every call. On false the fault may be half filled, so the caller must drop it.
bool ParseFault(const std::string& text, ReplayFault& fault) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  std::string call = text.substr(0, equals);
  const std::string result = text.substr(equals + 1);
  const auto hash = call.find('#');
  if (hash != std::string::npos) {
    uint64_t nth = 0;
    // "#0" is refused because a stored 0 would silently mean every call instead of one.
    if (!ParseNumber(call.substr(hash + 1), INT32_MAX, nth) || nth == 0) return false;
    fault.nth = static_cast<int32_t>(nth);
    call.resize(hash);
  }
  // Catches "#2=5", where the name is empty only once the '#' part is cut off; the test on the '='
  // position catches "=5".
  if (call.empty()) return false;
  fault.call = call;
  // HRESULTs are usually written in hex with the top bit set; accept the full 32-bit range
  // and negative decimals alike.
  uint64_t asUnsigned = 0;
  int64_t asSigned = 0;
  // The unsigned reading comes first because 0x80004005 exceeds INT32_MAX. Text with a minus sign
  // fails there and falls through to the signed reading.
  if (ParseNumber(result, UINT32_MAX, asUnsigned)) {
    fault.result = static_cast<HRESULT>(static_cast<uint32_t>(asUnsigned));
  } else if (ParseSigned(result, INT32_MIN, INT32_MAX, asSigned)) {
    fault.result = static_cast<HRESULT>(asSigned);
  } else {
    return false;
  }
  // Zero is S_OK, which would not make the call fail.
  return fault.result != 0;
}

}  // namespace

// The flag is true for an option that takes a value. A new option needs an entry here, a branch in
// ReplayOptionsFrom and a line in kReplayUsage.
const std::vector<cli::OptionSpec> kReplayOptionSpecs = {
    {"--screen", true}, {"--tick", true},     {"--sleep-ms", true}, {"--frames", true}, {"--codepage", true},
    {"--ime-name", true}, {"--fullscreen", false}, {"--fail", true},  {"--state", true}, {"--memory", true},
    {"--window-frame", true}, {"--skip-still-frames", false},
};

// Checks the options in a fixed order and stops at the first bad one, whatever their order on the
// command line. number is scratch space that each branch fills before reading it.
std::optional<ReplayOptions> ReplayOptionsFrom(const cli::ParsedArgs& args, std::string& error) {
  ReplayOptions options;
  uint64_t number = 0;
  options.fullScreen = args.Has("--fullscreen");
  options.skipStillFrames = args.Has("--skip-still-frames");
  if (args.Has("--screen")) {
    const std::string text = args.Value("--screen");
    const auto x = text.find('x');
    uint64_t w = 0;
    uint64_t h = 0;
    // The first 'x' separates the sizes, so "800x600" gives 800 and 600. A hex width cannot be
    // written: "0x400x768" splits into "0" and "400x768" and is refused. The minimum is tested
    // last, once both numbers are known to be valid.
    if (x == std::string::npos || !ParseNumber(text.substr(0, x), 16384, w) ||
        !ParseNumber(text.substr(x + 1), 16384, h) || w < 640 || h < 480) {
      error = "--screen wants WxH, at least 640x480 and at most 16384x16384";
      return std::nullopt;
    }
    options.screenWidth = static_cast<int32_t>(w);
    options.screenHeight = static_cast<int32_t>(h);
  }
  if (args.Has("--tick")) {
    if (!ParseNumber(args.Value("--tick"), UINT32_MAX, number)) {
      error = "--tick wants a number of milliseconds below 2^32";
      return std::nullopt;
    }
    options.startTick = static_cast<uint32_t>(number);
  }
  if (args.Has("--sleep-ms")) {
    if (!ParseNumber(args.Value("--sleep-ms"), 1000000, number)) {
      error = "--sleep-ms wants a number of milliseconds";
      return std::nullopt;
    }
    options.sleepMs = static_cast<uint32_t>(number);
  }
  if (args.Has("--frames")) {
    // Zero is accepted, and the upper bound leaves one more frame number representable in int32_t.
    if (!ParseNumber(args.Value("--frames"), INT32_MAX - 1, number)) {
      error = "--frames wants a number of frames";
      return std::nullopt;
    }
    options.frames = static_cast<int32_t>(number);
  }
  if (args.Has("--codepage")) {
    // Only the range is checked here, not whether such a code page exists.
    if (!ParseNumber(args.Value("--codepage"), 65535, number)) {
      error = "--codepage wants a code page number";
      return std::nullopt;
    }
    options.codePage = static_cast<uint32_t>(number);
  }
  if (args.Has("--window-frame")) {
    const std::string text = args.Value("--window-frame");
    const auto comma = text.find(',');
    uint64_t caption = 0;
    uint64_t border = 0;
    // "30,4" gives a caption of 30 and a border of 4. Zero is valid for either.
    if (comma == std::string::npos || !ParseNumber(text.substr(0, comma), 200, caption) ||
        !ParseNumber(text.substr(comma + 1), 100, border)) {
      error = "--window-frame wants CAPTION,BORDER in pixels (at most 200 and 100)";
      return std::nullopt;
    }
    options.captionHeight = static_cast<int32_t>(caption);
    options.borderWidth = static_cast<int32_t>(border);
  }
  options.imeName = args.Value("--ime-name");
  if (const auto fails = args.values.find("--fail"); fails != args.values.end()) {
    for (const std::string& text : fails->second) {
      // A fresh fault for each text matters: ParseFault sets nth only when there is a '#', so a
      // reused one would carry the previous count over.
      ReplayFault fault;
      if (!ParseFault(text, fault)) {
        error = "--fail wants CALL[#N]=HR with N from 1 and a non-zero HRESULT";
        return std::nullopt;
      }
      options.faults.push_back(fault);
    }
  }
  options.statePath = args.Value("--state");
  options.memoryPath = args.Value("--memory");
  if (!args.positional.empty()) options.scriptPath = args.positional[0];
  return options;
}
