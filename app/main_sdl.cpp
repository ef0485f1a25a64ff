// Process entry of the client in a real window.
#include <cstdio>
#include <string>

#include "app/sdl_entry.h"
#include "app/state_option.h"

int main(int argc, char** argv) {
  std::string statePath;
  std::string error;
  if (!TakeStateOption(argc, argv, statePath, error)) {
    std::fprintf(stderr, "client: %s\n", error.c_str());
    return 2;
  }
  return RunSdlClient(statePath);
}
