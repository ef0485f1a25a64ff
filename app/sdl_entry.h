// What the real-window executables share: the code page from the user's locale, the SDL2
// host, then the client's WinMain.
#pragma once

#include <string>

// Returns WinMain's result, or -1 when no window can be shown (no display). With a
// `statePath`, the client's state JSON is written there when WinMain returns.
int RunSdlClient(const std::string& statePath = {});
