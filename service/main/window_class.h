// The service's window class.
#pragma once

#include "platform/base/win32_types.h"

// Registers "CLASS_KSVEXE"; 0 on failure.
ATOM RegisterServiceClass();
