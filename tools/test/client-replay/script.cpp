/*
 * Parses replay scripts into a flat list of ScriptStep values, each tied to a frame.
 * ReadScriptFile loads the bytes and hands them to ParseScript, which reads line by line, using
 * the helpers for numbers, key names and free text. One line may become several steps of the same
 * frame, and steps keep the order of the lines; frame numbers are not compared with each other.
 * The first mistake ends parsing and discards the steps gathered so far, so a caller gets a whole
 * script or an error.
 */
#include "script.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "fileio/file_reader.h"

namespace {

using platform::HostEvent;
using Kind = HostEvent::Kind;

HostEvent Event(Kind kind) {
  HostEvent event;
  event.kind = kind;
  return event;
}

// The character a key types on a plain keyboard without modifiers, as a real key press would
// deliver it to the text box.
uint32_t TypedByKey(uint32_t vk) {
  // Letter key codes equal the upper-case ASCII codes, so key A (65) types 'a' (97). Keys outside
  // these ranges, such as the arrows or Backspace, give 0 for no character.
  if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 'a';
  if (vk >= '0' && vk <= '9') return vk;
  if (vk == VK_SPACE) return ' ';
  return 0;
}

// Reads base 10, so "0x10" is refused and "010" is 10. errno needs no check: on overflow strtoll
// returns its extreme value, which lies outside any int32_t range. Empty text, as left by a
// missing word, fails.
bool ParseInt(const std::string& text, int32_t min, int32_t max, int32_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || parsed < min || parsed > max) return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

// Takes what is left after the words already read and drops the blanks in front. Inner and
// trailing blanks stay, so a file name may contain spaces and a blank at the end of typed text
// counts.
std::string RestOfLine(std::istringstream& words) {
  std::string rest;
  std::getline(words, rest);
  const auto start = rest.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : rest.substr(start);
}

}  // namespace

// Names match exactly and in upper case: "A" is a key, "a" is unknown. Since 0 reports an unknown
// name, the hex form accepts 0x01 to 0xFF only.
uint32_t VirtualKeyFromName(const std::string& name) {
  static const struct {
    const char* name;
    uint32_t vk;
  } kNamed[] = {{"LEFT", VK_LEFT},     {"UP", VK_UP},   {"RIGHT", VK_RIGHT},   {"DOWN", VK_DOWN},
                {"ESCAPE", VK_ESCAPE}, {"BACK", VK_BACK}, {"RETURN", VK_RETURN}, {"TAB", VK_TAB},
                {"SPACE", VK_SPACE}};
  for (const auto& named : kNamed)
    if (name == named.name) return named.vk;
  // The cast matters because isupper and isdigit are undefined for negative char values, which
  // bytes above 127 can be.
  if (name.size() == 1 && (std::isupper(static_cast<unsigned char>(name[0])) ||
                           std::isdigit(static_cast<unsigned char>(name[0]))))
    return static_cast<uint32_t>(name[0]);
  if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    char* end = nullptr;
    const unsigned long vk = std::strtoul(name.c_str() + 2, &end, 16);
    if (*end == '\0' && vk > 0 && vk < 256) return static_cast<uint32_t>(vk);
  }
  return 0;
}

std::optional<std::vector<ScriptStep>> ParseScript(std::istream& in, std::string& error) {
  std::vector<ScriptStep> steps;
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    const auto hash = line.find('#');
    // The cut comes before any parsing, so '#' cannot be part of typed text or a file name: "type
    // a#b" types "a".
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string frameText;
    std::string name;
    if (!(words >> frameText)) continue;  // blank or comment
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      return std::nullopt;
    };
    ScriptStep step;
    if (!ParseInt(frameText, 1, INT32_MAX, step.frame)) return fail("a frame number from 1 comes first");
    if (!(words >> name)) return fail("an event follows the frame number");

    // Copies step for its frame and default Input kind, so that a line can add several events.
    auto add = [&](HostEvent event) {
      ScriptStep input = step;
      input.input = std::move(event);
      steps.push_back(std::move(input));
    };
    if (name == "key") {
      std::string keyName;
      std::string direction;
      words >> keyName >> direction;
      // A missing key name leaves keyName empty, which also maps to 0 and is reported as unknown.
      const uint32_t vk = VirtualKeyFromName(keyName);
      if (vk == 0) return fail("unknown key '" + keyName + "'");
      if (direction != "down" && direction != "up") return fail("key wants down or up");
      HostEvent event = Event(direction == "down" ? Kind::KeyDown : Kind::KeyUp);
      event.vk = vk;
      if (event.kind == Kind::KeyDown) event.typed = TypedByKey(vk);
      add(event);
    } else if (name == "type") {
      const std::string text = RestOfLine(words);
      for (unsigned char c : text) {
        if (c < 32 || c > 126) return fail("type takes printable ASCII; use ime for other text");
        HostEvent down = Event(Kind::KeyDown);
        // Each character becomes a key down and a key up in the same frame. 'h' gives key code 'H'
        // with typed 'h'; punctuation such as '!' has key code 0 and is carried by typed alone.
        down.vk = std::isalnum(c) ? static_cast<uint32_t>(std::toupper(c)) : (c == ' ' ? VK_SPACE : 0);
        down.typed = c;
        HostEvent up = Event(Kind::KeyUp);
        up.vk = down.vk;
        add(down);
        add(up);
      }
    } else if (name == "ime" || name == "compose") {
      HostEvent event = Event(name == "ime" ? Kind::ImeResult : Kind::ImeComposition);
      event.text = RestOfLine(words);
      add(event);
    } else if (name == "langchange") {
      HostEvent event = Event(Kind::InputLangChange);
      event.text = RestOfLine(words);
      add(event);
    } else if (name == "move" || name == "click") {
      std::string xText;
      std::string yText;
      words >> xText >> yText;
      HostEvent move = Event(Kind::MouseMove);
      if (!ParseInt(xText, 0, 65535, move.x) || !ParseInt(yText, 0, 65535, move.y))
        return fail(name + " wants X Y client-area pixels");
      // The move goes in ahead of the button events, so a click presses at the new position.
      add(move);
      if (name == "click") {
        add(Event(Kind::ButtonDown));
        add(Event(Kind::ButtonUp));
      }
    } else if (name == "press") {
      add(Event(Kind::ButtonDown));
    } else if (name == "release") {
      add(Event(Kind::ButtonUp));
    } else if (name == "close") {
      add(Event(Kind::Close));
    } else if (name == "lose") {
      add(Event(Kind::SurfacesLost));
    } else if (name == "expose") {
      add(Event(Kind::Exposed));
    } else if (name == "quit") {
      std::string codeText;
      words >> codeText;
      HostEvent event = Event(Kind::Quit);
      if (!ParseInt(codeText, INT32_MIN, INT32_MAX, event.code)) return fail("quit wants an exit code");
      add(event);
    } else if (name == "shot" || name == "state") {
      step.kind = name == "shot" ? ScriptStep::Kind::Shot : ScriptStep::Kind::State;
      // Shots and state dumps carry a path instead of an input event, so step itself is stored
      // rather than going through add.
      step.path = RestOfLine(words);
      if (step.path.empty()) return fail(name + " wants a file name");
      steps.push_back(step);
    } else {
      return fail("unknown event '" + name + "'");
    }
  }
  return steps;
}

std::optional<std::vector<ScriptStep>> ReadScriptFile(const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!fileio::ReadFileBytes(path, bytes, why)) {
    error = path + ": cannot open the file (" + why + ")";
    return std::nullopt;
  }
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  auto steps = ParseScript(text, why);
  if (!steps) error = path + ": " + why;
  return steps;
}
