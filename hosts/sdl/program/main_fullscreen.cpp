// Process entry of the client in exclusive full-screen mode: the same program and command
// line, started full screen.
#include "hosts/sdl/program/sdl_entry.h"

int main(int argc, char** argv) { return RunSdlClient(argc, argv, /*fullScreen=*/true); }
