// Process entry of the client in a real window.
#include "app/sdl_entry.h"

int main(int argc, char** argv) { return RunSdlClient(argc, argv, /*fullScreen=*/false); }
