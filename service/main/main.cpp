// ksvmgr: the program entry. One instance per user session runs the hidden
// service window and its message loop until the last open port is closed
// or a termination signal asks it to end.
#include <cstdio>
#include <cstring>

#include "ksv_version.h"
#include "platform/win32.h"
#include "service/main/window_class.h"
#include "service/trace.h"
#include "service/window_proc.h"

namespace {

// A start-up failure, as opposed to finding another instance running.
constexpr int kExitStartFailed = 1;

constexpr const char* kUsage =
    "usage: ksvmgr [--help | --version]\n"
    "The printer status service of this user session: it watches the printer\n"
    "ports its clients open, and ends when the last one is closed or on\n"
    "SIGTERM or SIGINT. Clients (ksvctl, libksvclient) start it when none\n"
    "runs; a second copy says which one runs and ends. Other arguments are\n"
    "ignored.\n"
    "Environment: KSVMGR_DEBUG=1 traces requests, polls, datagrams and state\n"
    "changes to standard error; XDG_RUNTIME_DIR chooses the runtime folder;\n"
    "KSVMGR_DRIVE_C the folder of drive C (the logs are under\n"
    "WINDOWS/SYSTEM/ there).\n";

void say_running(HWND window) {
    // Starts at 0, so the message shows pid 0 if the window has gone and no process id is filled
    // in.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    std::fprintf(stderr, "ksvmgr: already running (pid %u)\n", static_cast<unsigned>(process));
}

int KsvWinMain() {
    // Finding another instance is a normal outcome: it is reported on standard error, but the exit
    // status is 0.
    if (HWND running = FindWindowA(kServiceClass, kServiceTitle); running != 0) {
        say_running(running);
        return 0;
    }
    // The class must be registered before the window is created, because CreateWindowExA looks it
    // up by name.
    if (RegisterServiceClass() == 0) {
        std::fprintf(stderr, "ksvmgr: cannot register the window class (error %u)\n",
                     static_cast<unsigned>(GetLastError()));
        return kExitStartFailed;
    }
    HWND window = CreateWindowExA(0, kServiceClass, kServiceTitle, WS_POPUPWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, 0, nullptr);
    if (window == 0) {
        // Read before the FindWindowA call below, which could replace the last error.
        const DWORD error = GetLastError();
        // Started at the same moment as another copy, which won.
        if (HWND running = FindWindowA(kServiceClass, kServiceTitle);
            error == ERROR_ALREADY_EXISTS && running != 0) {
            say_running(running);
            return 0;
        }
        // Both texts hold one %u, so the same error argument fits whichever is chosen.
        std::fprintf(stderr,
                     error == ERROR_ACCESS_DENIED
                         ? "ksvmgr: cannot create the service window: no runtime folder can "
                           "hold its socket (error %u)\n"
                         : "ksvmgr: cannot create the service window (error %u)\n",
                     static_cast<unsigned>(error));
        return kExitStartFailed;
    }
    // A termination signal arrives as WM_CLOSE in the message loop, so the ports can be closed in
    // order. Failing to set this up is only reported, and the service runs on.
    if (!platform::post_on_termination(window, WM_CLOSE)) {
        std::fputs("ksvmgr: cannot take SIGTERM and SIGINT; they end it without end entries\n",
                   stderr);
    }
    KSV_TRACE("running, pid %u", static_cast<unsigned>(GetCurrentProcessId()));
    // The window serves to receive messages and is never shown.
    ShowWindow(window, SW_HIDE);
    UpdateWindow(window);
    MSG message;
    // GetMessageA returns 0 for WM_QUIT and -1 for an error; testing for more than 0 ends the loop
    // on both.
    while (GetMessageA(&message, 0, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    KSV_TRACE("ended");
    // For WM_QUIT, wParam is the code given to PostQuitMessage, which is 0 when EndService ends
    // the loop.
    return static_cast<int>(message.wParam);
}

}  // namespace

int main(int argc, char** argv) {
    // Only the first argument is examined, so an option placed after another argument is ignored
    // and the service starts.
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ksvmgr %s\n", KSV_VERSION_STRING);
        return 0;
    }
    return KsvWinMain();
}
