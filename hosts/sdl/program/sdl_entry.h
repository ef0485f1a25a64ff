// What the real-window executables share: the command line, the data folder, the code page
// from the user's locale, the SDL2 host with screenshots, then the client's WinMain.
#pragma once

// Returns WinMain's result; 0 after --help or --version; 2 for a command line that cannot be
// used (before any window opens); -1 when no window can be shown (no display).
// `fullScreen` starts the client full screen whatever the command line says.
int RunSdlClient(int argc, char** argv, bool fullScreen);
