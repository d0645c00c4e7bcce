// The service's window class.
#pragma once

#include "platform/win32.h"

// Registers "CLASS_KSVEXE"; 0 on failure.
ATOM RegisterServiceClass();
