// Text from a user's file (a key, a name, a path) as a one-line message shows it.
#pragma once

#include <string>

namespace fileio {

// `text` with its control characters written as JSON writes them ("\n", "\t", "\u0001"), so
// that a message quoting it stays on one line. Text without them comes back unchanged.
std::string OneLine(const std::string& text);

}  // namespace fileio
