// The end of the service.
#include "service/lifecycle/service_end.h"

#include "platform/win32.h"

// Posts the end rather than running it, so the close that caused it can return first.
void EndIfNothingOpen(PortTable& table, HWND window) {
    if (!AnyPortOpen(table)) {
        PostMessageA(window, WM_DESTROY, 0, 0);
    }
}

void EndService(PortTable& table) {
    DeletePort(table, kFirstPortName);
    PostQuitMessage(0);
}
