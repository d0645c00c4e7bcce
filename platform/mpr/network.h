// Network connections of local devices, as WIN.INI's [Network] section
// records them ("LPT1=\\SERVER\PRINTER"; the key may carry a trailing
// colon).
#pragma once

#include "platform/base/win32_types.h"

// NO_ERROR with the remote name; ERROR_NOT_CONNECTED when the device is not
// redirected; ERROR_MORE_DATA with *length set to the bytes needed when the
// buffer is too small; ERROR_BAD_DEVICE for an empty name.
DWORD WNetGetConnectionA(LPCSTR localName, LPSTR remoteName, DWORD* length);
