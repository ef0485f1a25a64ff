// Process entry of client-fullscreen.exe: the same program, started full screen. The system's
// start-up code calls main when a program has one; it then hands over to the core's WinMain
// as the system would.
#include "app/globals.h"
#include "platform/platform.h"

int main() {
  g_fullScreen = true;
  return WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOW);
}
