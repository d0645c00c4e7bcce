// The message table of the service window.
#include "service/window_proc.h"

#include "platform/win32.h"
#include "service/lifecycle/port_lifecycle.h"
#include "service/lifecycle/service_end.h"
#include "service/monitoring/tick.h"
#include "service/monitoring/watch.h"
#include "service/requests/requests.h"
#include "service/service_state.h"
#include "service/trace.h"

namespace {

// プリンタがオープンできませんでした。
constexpr const char* kOpenFailedText =
    "\x83v\x83\x8a\x83\x93\x83^\x82\xaa\x83I\x81[\x83v\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82"
    "\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42";

// Neither result is -1, so window creation goes on even when the port cannot be added; the posted
// WM_DESTROY then ends the message loop.
LRESULT on_create(ServiceState& s, HWND window) {
    s.window = window;
    if (AddPort(s.ports, kFirstPortName)) {
        return 1;
    }
    MessageBoxA(0, kOpenFailedText, kServiceTitle, MB_SYSTEMMODAL);
    // Posted, not sent, so on_destroy runs from the message loop after creation has returned.
    PostMessageA(window, WM_DESTROY, 0, 0);
    return 0;
}

LRESULT on_destroy(ServiceState& s) {
    EndService(s.ports);
    return 1;
}

// A termination signal arrives as WM_CLOSE; so does a client's close.
LRESULT on_close(ServiceState& s, HWND window) {
    KSV_TRACE("ending on request: closing every open port");
    CloseEveryPort(s.ports, window);
    return 0;
}

LRESULT on_timer(ServiceState& s, WPARAM timerId) {
    // Tested before the subtraction, because an id below 101 would wrap to a huge unsigned port
    // number. Id 104 ticks port 3.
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
            KSV_TRACE("end: deleting %s, leaving the message loop", kFirstPortName);
            return on_destroy(s);
        case WM_CLOSE:
            return on_close(s, window);
        case WM_TIMER:
            return on_timer(s, wParam);
        default:
            break;
    }
    if (message >= kFirstSocketNotify && message <= kLastSocketNotify) {
        return SocketNotification(s.ports, window);
    }
    if (RequestHandler handler = FindRequest(message)) {
        const LRESULT result = handler(s, wParam, lParam);
        KSV_TRACE("request %u (WM_USER+%u) wParam %u lParam %d: result %d", message,
                  message - WM_USER, static_cast<unsigned>(wParam), static_cast<int>(lParam),
                  static_cast<int>(result));
        return result;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
