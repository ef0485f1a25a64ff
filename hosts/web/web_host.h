// The host of the browser build: the page's canvas, its keys, pointer and a hidden text field
// for typing and input methods (web_page.js holds the page's side). Only the program's own
// main includes this.
#pragma once

#include <memory>

#include "platform/host.h"

namespace platform {

// The page's host; the page has one. It takes the page's input from the moment it is made,
// and its window appears with the first Host::ShowWindow.
std::unique_ptr<Host> CreateWebHost();

// Ends the page's run: says so on the page (exit code and a note over the picture) and lets
// the tests that drive the page see the code.
void ReportWebExit(int exitCode);

}  // namespace platform
