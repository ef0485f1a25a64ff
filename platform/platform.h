// The one platform header the core includes: the real Windows headers in the Windows build,
// our stand-in of the same names everywhere else.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#include <ddraw.h>
#include <imm.h>
#else
#include "platform/ddraw.h"
#include "platform/win32.h"
#endif
