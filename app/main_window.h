#pragma once

#include "platform/platform.h"

// Registers the window class "Client" and creates and shows the main window: centred with a
// caption around a 640 x 480 client area, or a captionless popup covering the screen in
// full-screen mode.
// Never returns a null handle: when the window cannot be created the process ends with -1.
HWND CreateMainWindow(HINSTANCE instance);

LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
