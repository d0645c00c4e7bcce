// The message table of the service window.
#include "service/window_proc.h"

#include "platform/win32.h"
#include "service/lifecycle/service_end.h"
#include "service/monitoring/tick.h"
#include "service/monitoring/watch.h"
#include "service/requests/requests.h"
#include "service/service_state.h"

namespace {

// プリンタがオープンできませんでした。
constexpr const char* kOpenFailedText =
    "\x83v\x83\x8a\x83\x93\x83^\x82\xaa\x83I\x81[\x83v\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82"
    "\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42";

LRESULT on_create(ServiceState& s, HWND window) {
    s.window = window;
    if (AddPort(s.ports, kFirstPortName)) {
        return 1;
    }
    MessageBoxA(0, kOpenFailedText, kServiceTitle, MB_SYSTEMMODAL);
    PostMessageA(window, WM_DESTROY, 0, 0);
    return 0;
}

LRESULT on_destroy(ServiceState& s) {
    EndService(s.ports);
    return 1;
}

LRESULT on_timer(ServiceState& s, WPARAM timerId) {
    if (timerId < kFirstPortTimer || timerId > kLastPortTimer) {
        return 0;
    }
    return Tick(s.ports, timerId - kFirstPortTimer);
}

}  // namespace

LRESULT ServiceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ServiceState& s = Service();
    switch (message) {
        case WM_CREATE:
            return on_create(s, window);
        case WM_DESTROY:
            return on_destroy(s);
        case WM_TIMER:
            return on_timer(s, wParam);
        default:
            break;
    }
    if (message >= kFirstSocketNotify && message <= kLastSocketNotify) {
        return SocketNotification(s.ports, window);
    }
    if (RequestHandler handler = FindRequest(message)) {
        return handler(s, wParam, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
