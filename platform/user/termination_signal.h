// SIGTERM and SIGINT as one window message, so that a service ends through
// its own window procedure instead of the default handler.
#pragma once

#include "platform/base/win32_types.h"

namespace platform {

// Blocks SIGTERM and SIGINT for the calling thread (and the threads it
// starts afterwards) and posts `message` (wParam 0, lParam 0) to `hwnd` once,
// through its thread's loop, when either arrives. Call it before starting
// other threads. False when `hwnd` is not a window of this process or the
// signals cannot be taken.
bool post_on_termination(HWND hwnd, UINT message);

}  // namespace platform
