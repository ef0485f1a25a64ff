// The one platform header the core includes.
#pragma once

#include "platform/ddraw.h"
#include "platform/win32.h"
