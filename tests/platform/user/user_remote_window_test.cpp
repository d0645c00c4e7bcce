// Windows published to the user's other processes: finding them, sending
// and posting to them, one owner per class and title, and strangers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/user/message.h"
#include "platform/user/window.h"
#include "tests/platform/kernel/private_runtime.h"

namespace {

LRESULT server_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) {
        return static_cast<LRESULT>(wParam) * lParam;
    }
    if (message == WM_USER + 2) {
        PostQuitMessage(0);
        return 1;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Starts a process that owns the window "SRV"/"Title" and serves it until
// told to quit; the pipe reports that the window exists.
pid_t start_server() {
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

int exit_code(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(UserRemoteWindow, ClientsReachTheWindowProcedure) {
    PrivateRuntime runtime;
    EXPECT_EQ(FindWindowA("SRV", "Title"), 0u);
    pid_t server = start_server();
    ASSERT_GT(server, 0);
    HWND hwnd = FindWindowA("srv", "Title");  // class names ignore case
    ASSERT_NE(hwnd, 0u);
    EXPECT_EQ(FindWindowA("SRV", "title"), 0u);
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 6, -7), -42);
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 3, 6, 7), 0);  // DefWindowProcA
    // A second owner of the same class and title is refused.
    pid_t second = start_server();
    EXPECT_EQ(second, -1);
    EXPECT_TRUE(PostMessageA(hwnd, WM_USER + 2, 0, 0));
    EXPECT_EQ(exit_code(server), 0);
    EXPECT_EQ(FindWindowA("SRV", "Title"), 0u);
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 6, 7), 0);
    // A new owner can take the identity after the last one has gone.
    server = start_server();
    ASSERT_GT(server, 0);
    HWND again = FindWindowA("SRV", "Title");
    EXPECT_EQ(SendMessageA(again, WM_USER + 1, 2, 3), 6);
    SendMessageA(again, WM_USER + 2, 0, 0);
    EXPECT_EQ(exit_code(server), 0);
}

TEST(UserRemoteWindow, AnotherUserFindsNothing) {
    PrivateRuntime runtime;
    pid_t server = start_server();
    ASSERT_GT(server, 0);
    pid_t stranger = fork();
    if (stranger == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(2);
        }
        HWND hwnd = FindWindowA("SRV", "Title");
        _exit(hwnd == 0 && SendMessageA(hwnd, WM_USER + 1, 2, 3) == 0 ? 0 : 1);
    }
    int code = exit_code(stranger);
    HWND hwnd = FindWindowA("SRV", "Title");
    SendMessageA(hwnd, WM_USER + 2, 0, 0);
    EXPECT_EQ(exit_code(server), 0);
    if (code == 2) {
        GTEST_SKIP() << "cannot change to another user here";
    }
    EXPECT_EQ(code, 0);
}

}  // namespace
