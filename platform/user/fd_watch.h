// Host descriptors watched by the message loop (the base of socket
// notifications). Level-triggered: while `fd` is readable the loop of the
// thread owning `hwnd` posts (message, wParam, lParam) to it; after posting
// it waits until that message has been dispatched before posting again.
#pragma once

#include "platform/base/win32_types.h"

namespace platform {

// Replaces any earlier watch of `fd`. False when hwnd is not a window of
// this process.
bool watch_readable(HWND hwnd, int fd, UINT message, WPARAM wParam, LPARAM lParam);
void unwatch_readable(int fd);
// As watch_readable, but the watch ends after its first message.
bool watch_readable_once(HWND hwnd, int fd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
