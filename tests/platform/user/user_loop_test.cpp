// The message loop of one process: posted messages, quit, timers, watches of
// descriptors and messages sent from another thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/base/faults.h"
#include "platform/user/fd_watch.h"
#include "platform/user/message.h"
#include "platform/user/timer.h"
#include "platform/user/window.h"
#include "tests/platform/kernel/private_runtime.h"

namespace {

// Runs a real message loop inside the test process, with a new window for each test. Messages are
// posted, sent, or raised by timers and watched descriptors, then taken out by the test itself
// with GetMessageA or PeekMessageA. Dispatching them leads to record_message, which logs into the
// shared `seen`. Tests check either that log or the MSG they took out, so `seen` has to be empty
// when a test body starts.
std::vector<MSG> seen;

LRESULT record_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_USER + 1 is answered with a sum and left out of `seen`: 40 and 2 return 42, which lets a
    // sender check that its result came from this procedure.
    if (message == WM_USER + 1) {
        return static_cast<LRESULT>(wParam) + lParam;
    }
    seen.push_back({hwnd, message, wParam, lParam, 0, {0, 0}});
    return 0;
}

class UserLoop : public ::testing::Test {
protected:
    void SetUp() override {
        seen.clear();
        // The fixture object is rebuilt for each test but the class is registered once per
        // process, so the flag has to be static.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA c{};
            c.lpfnWndProc = record_message;
            c.lpszClassName = "LOOPTEST";
            ASSERT_NE(RegisterClassA(&c), 0);
            registered = true;
        }
        // No title: the window stays private to this process.
        hwnd = CreateWindowExA(0, "LOOPTEST", nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        ASSERT_NE(hwnd, 0u);
        // Drops whatever the window procedure recorded during creation, so that exact counts cover
        // the test's own messages alone.
        seen.clear();
    }
    void TearDown() override { DestroyWindow(hwnd); }
    // Dispatches messages until `until` is true or the time is up.
    bool run(std::chrono::milliseconds limit, const std::function<bool()>& until) {
        auto end = std::chrono::steady_clock::now() + limit;
        MSG m;
        while (!until() && std::chrono::steady_clock::now() < end) {
            // Peeking does not block, so the time limit is still checked when no message comes;
            // the 1 ms sleep keeps the idle loop from spinning.
            if (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&m);
            } else {
                usleep(1000);
            }
        }
        // Asked once more, because the last dispatch may have met the condition just as the time
        // ran out.
        return until();
    }
    PrivateRuntime runtime;
    HWND hwnd = 0;
};

TEST_F(UserLoop, PostedMessagesArriveInOrderThenQuit) {
    PostMessageA(hwnd, WM_USER + 5, 1, 2);
    PostMessageA(hwnd, WM_USER + 6, 3, 4);
    // Quit is requested before the third post, yet WM_QUIT must come after it: posted messages go
    // first. GetMessageA returns 0 for WM_QUIT, which ends the loop with `m` still holding it and
    // the exit code 7.
    PostQuitMessage(7);
    PostMessageA(hwnd, WM_USER + 7, 5, 6);
    MSG m;
    std::vector<UINT> order;
    while (GetMessageA(&m, 0, 0, 0) > 0) {
        order.push_back(m.message);
        DispatchMessageA(&m);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 5, WM_USER + 6, WM_USER + 7}));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].wParam, 3u);
    EXPECT_EQ(seen[1].lParam, 4);
}

TEST_F(UserLoop, TimersTickUntilKilled) {
    EXPECT_EQ(SetTimer(hwnd, 101, 20, nullptr), 101u);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(run(std::chrono::seconds(5), [] { return seen.size() >= 3; }));
    // Three periods of 20 ms make 60 ms. The bound is 55 because `start` is read after SetTimer,
    // when part of the first period may have passed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
    for (const MSG& m : seen) {
        EXPECT_EQ(m.message, WM_TIMER);
        EXPECT_EQ(m.wParam, 101u);
    }
    EXPECT_TRUE(KillTimer(hwnd, 101));
    EXPECT_FALSE(KillTimer(hwnd, 101));
    seen.clear();
    // The condition is never true, so this pumps for the full 80 ms, four periods in which a timer
    // still alive would have shown itself.
    run(std::chrono::milliseconds(80), [] { return false; });
    EXPECT_TRUE(seen.empty());
    platform::fail_next(platform::Fault::Timer);
    EXPECT_EQ(SetTimer(hwnd, 102, 20, nullptr), 0u);
    EXPECT_EQ(SetTimer(0x4444, 102, 20, nullptr), 0u);
}

TEST_F(UserLoop, WatchPostsOncePerDispatchWhileReadable) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    ASSERT_TRUE(platform::watch_readable(hwnd, pipeFds[0], WM_USER + 100, 9, 10));
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    ASSERT_EQ(write(pipeFds[1], "ab", 2), 2);
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 100u);
    EXPECT_EQ(m.wParam, 9u);
    EXPECT_EQ(m.lParam, 10);
    // Not dispatched yet: no second notice although still readable.
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    DispatchMessageA(&m);
    // The dispatch allows the next notice, and "ab" is still unread, so one is due at once.
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));  // level-triggered: again
    char buffer[2];
    // The pipe is emptied before the second notice is dispatched; that dispatch therefore finds
    // nothing readable and no third notice follows.
    ASSERT_EQ(read(pipeFds[0], buffer, 2), 2);
    DispatchMessageA(&m);
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    ASSERT_EQ(write(pipeFds[1], "c", 1), 1);
    // The watch ends while "c" is unread and before any peek, so the pending data must not produce
    // a notice.
    platform::unwatch_readable(pipeFds[0]);
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_FALSE(platform::watch_readable(0x4444, pipeFds[0], WM_USER, 0, 0));
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST_F(UserLoop, DueTimerHasItsTurnAmidAStreamOfMessages) {
    // Each stream keeps a message waiting after every dispatch: a notice of
    // a descriptor that stays readable, or a message posted anew.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
    for (bool notices : {true, false}) {
        SCOPED_TRACE(notices ? "descriptor notices" : "posted messages");
        if (notices) {
            ASSERT_TRUE(platform::watch_readable(hwnd, pipeFds[0], WM_USER + 100, 0, 0));
        }
        ASSERT_EQ(SetTimer(hwnd, 101, 10, nullptr), 101u);
        // Makes the 10 ms timer overdue before the first peek, so the loop measures its turn among
        // messages and not the wait for it.
        usleep(20000);
        int timerAt = -1;
        MSG m;
        for (int i = 0; i < 64 && timerAt < 0; ++i) {
            if (!notices) {
                PostMessageA(hwnd, WM_USER + 5, static_cast<WPARAM>(i), 0);
            }
            ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
            if (m.message == WM_TIMER) {
                timerAt = i;
            }
            DispatchMessageA(&m);
        }
        EXPECT_GE(timerAt, 0) << "the timer never came";
        // Index 16 allows at most sixteen stream messages ahead of the timer; the loop itself
        // gives up after 64.
        EXPECT_LE(timerAt, 16);
        KillTimer(hwnd, 101);
        platform::unwatch_readable(pipeFds[0]);
        // Empties the queue without dispatching, so that leftovers of the first stream are not
        // counted in the second. In the posted stream, the message posted in the timer's own round
        // is still waiting here.
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        }
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST_F(UserLoop, SendFromAnotherThreadRunsOnTheOwner) {
    LRESULT result = 0;
    std::thread other([&] { result = SendMessageA(hwnd, WM_USER + 1, 40, 2); });
    // The other thread's send completes while this thread pumps messages, so the owner has to keep
    // the loop running until the answer 42 arrives.
    ASSERT_TRUE(run(std::chrono::seconds(5), [&] { return result != 0; }));
    other.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 1, 1), 2);
    EXPECT_EQ(SendMessageA(0x4444, WM_USER + 1, 1, 1), 0);
}

}  // namespace
