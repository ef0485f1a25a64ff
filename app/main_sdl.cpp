// Process entry of the client in a real window.
#include "app/sdl_entry.h"

int main() { return RunSdlClient(); }
