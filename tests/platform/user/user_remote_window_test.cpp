// Windows published to the user's other processes: finding them, sending
// and posting to them, one owner per class and title, and strangers.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/user/message.h"
#include "platform/user/window.h"
#include "tests/platform/kernel/private_runtime.h"
#include "tests/platform/user/window_server.h"

namespace {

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

// Looking for a window, as clients do while its owner starts, must never
// make the owner believe that another copy holds its identity.
TEST(UserRemoteWindow, LookingForTheWindowNeverKeepsItsOwnerFromStarting) {
    PrivateRuntime runtime;
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    const pid_t prober = fork();
    if (prober == 0) {
        close(stop[1]);
        pollfd told{stop[0], POLLIN, 0};
        for (int round = 0; round < 2000000 && poll(&told, 1, 0) == 0; ++round) {
            FindWindowA("SRV", "Title");
        }
        _exit(0);
    }
    close(stop[0]);
    int refused = 0;
    for (int start = 0; start < 200; ++start) {
        const pid_t server = start_server();
        if (server < 0) {
            ++refused;
            continue;
        }
        HWND hwnd = FindWindowA("SRV", "Title");
        EXPECT_TRUE(PostMessageA(hwnd, WM_USER + 2, 0, 0));
        EXPECT_EQ(exit_code(server), 0);
    }
    close(stop[1]);
    EXPECT_EQ(exit_code(prober), 0);
    EXPECT_EQ(refused, 0);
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
