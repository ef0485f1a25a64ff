// Process entry of the client in a real window.
#include "hosts/sdl/program/sdl_entry.h"

int main(int argc, char** argv) { return RunSdlClient(argc, argv, /*fullScreen=*/false); }
