// System cursors. There is no screen: a cursor is an opaque non-zero handle.
#pragma once

#include <cstdint>

#include "platform/base/win32_types.h"

inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(uintptr_t{32512});

// Only the system cursors (no instance, a resource number) exist; 0 for
// anything else.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
