/*
 * Finds the Compose file for a locale in two steps: the name is brought to its UTF-8 form, then
 * looked up line by line in the text of the list. The caller supplies that text and the root
 * folder; nothing here reads the disk or checks that the resulting path exists.
 */
#include "hosts/sdl/compose_table.h"

#include <cctype>
#include <sstream>

namespace platform::sdl {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The first matching line wins. Blank lines, comments and lines with fewer than two fields are
// skipped.
std::optional<std::string> Lookup(const std::string& name, const std::string& composeDir) {
  std::istringstream lines(composeDir);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string file;
    std::string locale;
    if (!(fields >> file >> locale)) continue;
    if (!file.empty() && file.back() == ':') file.pop_back();
    if (SameIgnoringCase(locale, name)) return file;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Utf8LocaleName(const std::string& locale) {
  std::string base = locale;
  std::string modifier;
  if (const size_t at = base.find('@'); at != std::string::npos) {
    // The modifier is cut off first because it follows the codeset: sr_RS.UTF-8@latin splits into
    // sr_RS.UTF-8 and @latin, and cutting at the dot first would lose it.
    modifier = base.substr(at);
    base.resize(at);
  }
  if (const size_t dot = base.find('.'); dot != std::string::npos) base.resize(dot);
  // Tested after trimming, so C.UTF-8 gives nothing either.
  if (base.empty() || base == "C" || base == "POSIX") return std::nullopt;
  return base + ".UTF-8" + modifier;
}

std::optional<std::string> ComposeFileFor(const std::string& locale, const std::string& composeDir,
                                          const std::string& localeRoot) {
  const std::optional<std::string> name = Utf8LocaleName(locale);
  if (!name) return std::nullopt;
  std::optional<std::string> file = Lookup(*name, composeDir);
  if (!file) {
    // For example, de_DE.UTF-8@euro is tried again as de_DE.UTF-8.
    if (const size_t at = name->find('@'); at != std::string::npos) file = Lookup(name->substr(0, at), composeDir);
  }
  if (!file) return std::nullopt;
  return localeRoot + "/" + *file;
}

}  // namespace platform::sdl
