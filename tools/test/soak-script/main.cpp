// soak-script: writes a client-replay script of seeded random input for a long session: held
// arrows and W/A/S/D, clicks and drags on the map, typing and Backspace, input-method results
// and compositions, language changes. The same seed always gives the same script.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: soak-script [--seed N] [--frames N]\n"
    "Writes a client-replay script of seeded random input for frames 1..N (default 100000,\n"
    "seed 1) to stdout. It never presses Escape or closes the window: client-replay --frames\n"
    "ends the run.\n";

// Results and compositions in several scripts; a code page that cannot hold a character
// turns it into '?'.
const char* const kImeTexts[] = {
    "\xEA\xB0\x80",                          // 가
    "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",  // 한국어
    "\xEA\xB0\x82\xEA\xB0\x82",              // 갂갂: trail bytes 'A' in code page 949
    "\xE4\xB8\xAD\xE6\x96\x87",              // 中文
    "\xE4\xB8\x82",                          // 丂: trail byte '@' in code page 936
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",  // 日本語
    "\xEF\xBD\xB1\xEF\xBD\xB2",              // ｱｲ, half-width
    "\xC3\xA9t\xC3\xA9",                     // été
    "stra\xC3\x9F" "e",                      // straße
    "plain",
};
const char* const kImeNames[] = {"", "IBus", "Fcitx 5"};
const char* const kHeldKeys[] = {"LEFT", "UP", "RIGHT", "DOWN", "W", "A", "S", "D"};
const char* const kPressedKeys[] = {"BACK", "RETURN", "TAB", "SPACE"};

bool ParseCount(const char* text, uint64_t& out) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0' || value == 0 || value > 100000000ULL) return false;
  out = value;
  return true;
}

class Script {
 public:
  explicit Script(uint64_t seed) : random_(seed) {}

  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
  void Line(uint64_t frame, const std::string& text) {
    std::printf("%llu %s\n", static_cast<unsigned long long>(frame), text.c_str());
  }
  void Move(uint64_t frame) { Line(frame, "move " + std::to_string(Below(640)) + " " + std::to_string(Below(480))); }

  // One burst of input starting at `frame`; returns the frames it spans.
  uint64_t Burst(uint64_t frame) {
    switch (Below(10)) {
      case 0:
      case 1: {  // a key held for a while
        const std::string key = kHeldKeys[Below(8)];
        const uint64_t held = 1 + Below(120);
        Line(frame, "key " + key + " down");
        Line(frame + held, "key " + key + " up");
        return held;
      }
      case 2:  // a click
        Line(frame, "click " + std::to_string(Below(640)) + " " + std::to_string(Below(480)));
        return 1;
      case 3: {  // a drag
        Move(frame);
        Line(frame, "press");
        const uint64_t steps = 1 + Below(12);
        for (uint64_t i = 1; i <= steps; ++i) Move(frame + i * 3);
        Line(frame + steps * 3 + 1, "release");
        return steps * 3 + 1;
      }
      case 4: {  // typing
        std::string text;
        // '#' would start a comment in the script.
        for (uint32_t n = 1 + Below(12); n > 0; --n) {
          const char c = static_cast<char>(' ' + Below(95));
          text.push_back(c == '#' ? '+' : c);
        }
        Line(frame, "type " + text);
        return text.size();
      }
      case 5:
        Line(frame, std::string("key ") + kPressedKeys[Below(4)] + " down");
        Line(frame + 1, std::string("key ") + kPressedKeys[Below(4)] + " up");
        return 1;
      case 6: {  // a result, sometimes one longer than the box takes
        std::string text = kImeTexts[Below(std::size(kImeTexts))];
        if (Below(8) == 0) {
          for (uint32_t n = Below(120); n > 0; --n) text += kImeTexts[Below(std::size(kImeTexts))];
        }
        Line(frame, "ime " + text);
        return 1;
      }
      case 7:
        Line(frame, std::string("compose ") + kImeTexts[Below(std::size(kImeTexts))]);
        return 1;
      case 8:
        Line(frame, std::string("langchange ") + kImeNames[Below(std::size(kImeNames))]);
        return 1;
      default:  // a pointer wandering over the window
        Move(frame);
        return 1;
    }
  }

 private:
  std::mt19937_64 random_;
};

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 1;
  uint64_t frames = 100000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if ((arg == "--seed" || arg == "--frames") && i + 1 < argc && ParseCount(argv[i + 1], arg == "--seed" ? seed : frames)) {
      ++i;
      continue;
    }
    std::fprintf(stderr, "soak-script: bad argument '%s' (see --help)\n", arg.c_str());
    return 2;
  }
  Script script(seed);
  // Bursts a few frames apart, so that the queue drains between them as it does for a person.
  for (uint64_t frame = 1; frame <= frames;) {
    frame += script.Burst(frame) + 1 + script.Below(20);
  }
  return 0;
}
