// ksvmgr: the program entry. One instance per user session runs the hidden
// service window and its message loop until the last open port is closed.
#include <signal.h>
#include <sys/stat.h>

#include "platform/user/message.h"
#include "platform/user/window.h"
#include "service/main/window_class.h"
#include "service/window_proc.h"

namespace {

int KsvWinMain() {
    if (FindWindowA(kServiceClass, kServiceTitle) != 0) {
        return 0;
    }
    if (RegisterServiceClass() == 0) {
        return 0;
    }
    HWND window = CreateWindowExA(0, kServiceClass, kServiceTitle, WS_POPUPWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, 0, nullptr);
    if (window == 0) {
        return 0;
    }
    ShowWindow(window, SW_HIDE);
    UpdateWindow(window);
    MSG message;
    while (GetMessageA(&message, 0, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

// Standard error may be a pipe whose reader has gone: a message box must
// not end the service. Everything the service creates is the user's alone,
// whatever umask it was started with.
void PrepareProcess() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
    umask(077);
}

}  // namespace

int main() {
    PrepareProcess();
    return KsvWinMain();
}
