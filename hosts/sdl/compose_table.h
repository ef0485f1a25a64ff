// Which Compose table Xlib's own input method reads when no framework takes the keys: the
// user's (XCOMPOSEFILE, ~/.XCompose) or their locale's. Xlib finds the locale's by the
// locale the C library has set when SDL opens the input method; a locale that is not
// installed leaves it at "C", whose table is Latin-1's (no œ, €, —). No SDL here.
#pragma once

#include <optional>
#include <string>

namespace platform::sdl {

// The UTF-8 form of a locale's name that Xlib's list of Compose tables is keyed by:
// language_TERRITORY.UTF-8, with the modifier kept (ru_RU.KOI8-R → ru_RU.UTF-8,
// sr_RS@latin → sr_RS.UTF-8@latin); nothing for "C", "POSIX" or an empty name.
std::optional<std::string> Utf8LocaleName(const std::string& locale);

// The Compose file that `composeDir` (the text of X11's locale/compose.dir: "FILE: LOCALE"
// or "FILE LOCALE" lines, '#' comments) names for the UTF-8 form of `locale`, as a path under
// `localeRoot`; without the modifier when the list has none for it; nothing when it names none.
std::optional<std::string> ComposeFileFor(const std::string& locale, const std::string& composeDir,
                                          const std::string& localeRoot);

}  // namespace platform::sdl
