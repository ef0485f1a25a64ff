// Process entry of the client in exclusive full-screen mode. Nothing in the program sets the
// start-up flag, so this executable sets it before WinMain reads it.
#include "app/globals.h"
#include "app/sdl_entry.h"

int main() {
  g_fullScreen = true;
  return RunSdlClient();
}
