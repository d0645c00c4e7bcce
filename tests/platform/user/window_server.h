// Test helper: a process that owns the published window "SRV"/"Title" and
// serves it (WM_USER+1 answers wParam * lParam, WM_USER+2 quits).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include "platform/user/message.h"
#include "platform/user/window.h"

inline LRESULT server_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) {
        return static_cast<LRESULT>(wParam) * lParam;
    }
    if (message == WM_USER + 2) {
        PostQuitMessage(0);
        return 1;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Starts the server; -1 when its window could not be made (another owner
// holds the identity). The pipe reports that the window exists.
inline pid_t start_server() {
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        WNDCLASSA c{};
        c.lpfnWndProc = server_proc;
        c.lpszClassName = "SRV";
        RegisterClassA(&c);
        HWND hwnd = CreateWindowExA(0, "SRV", "Title", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        char ok = hwnd != 0 ? 1 : 0;
        ssize_t ignored = write(ready[1], &ok, 1);
        (void)ignored;
        if (hwnd == 0) {
            _exit(3);
        }
        MSG m;
        while (GetMessageA(&m, 0, 0, 0) > 0) {
            DispatchMessageA(&m);
        }
        _exit(0);
    }
    close(ready[1]);
    char ok = 0;
    ssize_t got = read(ready[0], &ok, 1);
    close(ready[0]);
    return got == 1 && ok == 1 ? pid : -1;
}

inline int exit_code(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
