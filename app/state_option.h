// The real client's `--state FILE`: where to write the state JSON when the client ends.
#pragma once

#include <string>

// Takes `--state FILE` (or `--state=FILE`) out of the arguments, leaving the rest for other
// options. False, with the reason in `error`, when the option has no file name.
bool TakeStateOption(int& argc, char** argv, std::string& path, std::string& error);
