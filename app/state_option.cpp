/*
 * Compacts argv in place while taking out the state file's name; a repeated option replaces the
 * earlier name.
 */
#include "app/state_option.h"

#include <cstring>

bool TakeStateOption(int& argc, char** argv, std::string& path, std::string& error) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--state") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = "--state needs a file name";
        return false;
      }
      path = argv[++i];
      continue;
    }
    if (std::strncmp(arg, "--state=", 8) == 0) {
      if (arg[8] == '\0') {
        error = "--state needs a file name";
        return false;
      }
      path = arg + 8;
      continue;
    }
    // `kept` never passes `i`, so no argument is overwritten before it is read.
    argv[kept++] = argv[i];
  }
  argc = kept;
  // Keeps the list null-terminated, as main's argv is.
  argv[argc] = nullptr;
  return true;
}
