// Named events across processes: signalling, waiting with timeouts, reset
// kinds, and their disappearance with the last handle.
#include "platform/kernel/events.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "platform/kernel/last_error.h"
#include "tests/platform/kernel/private_runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

// Drives named and unnamed events through create, open, set, reset, wait and close, both inside
// one process and across a fork. Each test builds a PrivateRuntime before anything else, so a
// child forked later inherits the same folders through its environment and looks names up in the
// same place. Children report only through their exit status; this helper reaps them and gives -1
// for one that did not exit normally, so a crash cannot pass for success.
int exit_code(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(KernelEvents, AnotherProcessWakesAWaiter) {
    PrivateRuntime runtime;
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, "KSVGetStatus");
    ASSERT_NE(event, 0u);
    pid_t child = fork();
    if (child == 0) {
        // The child opens the event by name instead of using the handle value it inherited, so the
        // lookup across processes is part of the test. The 50 ms sleep gives the parent time to be
        // inside its wait; if the parent is slower, the wait still succeeds because the event
        // stays signalled.
        HANDLE opened = OpenEventA(EVENT_ALL_ACCESS, FALSE, "KSVGetStatus");
        usleep(50000);
        // _exit leaves at once, without returning into the test runner or running the
        // PrivateRuntime destructor, which would delete the folder the parent still uses.
        _exit(opened != 0 && SetEvent(opened) ? 0 : 1);
    }
    EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(exit_code(child), 0);
    // Manual reset: stays signalled until reset.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // Without the reset the next wait would return at once. With it, the wait has to last its full
    // 100 ms.
    EXPECT_TRUE(ResetEvent(event));
    auto start = Clock::now();
    EXPECT_EQ(WaitForSingleObject(event, 100), WAIT_TIMEOUT);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(CloseHandle(event));
}

TEST(KernelEvents, CreateOpensAnExistingEventUnchanged) {
    PrivateRuntime runtime;
    HANDLE first = CreateEventA(nullptr, TRUE, TRUE, "E");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Asks for the opposite of the first call: auto reset and not signalled. Both wishes must be
    // ignored, which the two successful waits below show.
    HANDLE second = CreateEventA(nullptr, FALSE, FALSE, "E");
    ASSERT_NE(second, 0u);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);  // still manual reset
    CloseHandle(first);
    CloseHandle(second);
}

TEST(KernelEvents, AutoResetReleasesOneWait) {
    PrivateRuntime runtime;
    HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // The first wait used up the initial signal. A timeout of 0 only asks for the state and does
    // not block.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(KernelEvents, LastCloseRemovesTheEvent) {
    PrivateRuntime runtime;
    HANDLE a = CreateEventA(nullptr, TRUE, FALSE, "Gone");
    HANDLE b = OpenEventA(SYNCHRONIZE, FALSE, "Gone");
    ASSERT_NE(b, 0u);
    CloseHandle(a);
    // The signal is set through b after a has closed and is read through c, so the state belongs
    // to the event and not to one handle.
    SetEvent(b);
    HANDLE c = OpenEventA(SYNCHRONIZE, FALSE, "Gone");
    EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_OBJECT_0);
    CloseHandle(b);
    CloseHandle(c);
    EXPECT_EQ(OpenEventA(SYNCHRONIZE, FALSE, "Gone"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Created again it starts afresh, not signalled.
    HANDLE d = CreateEventA(nullptr, TRUE, FALSE, "Gone");
    EXPECT_EQ(WaitForSingleObject(d, 0), WAIT_TIMEOUT);
    CloseHandle(d);
    // Every handle taken in this test has been closed by now, so a remaining count would mean a
    // leaked event.
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Event), 0u);
}

TEST(KernelEvents, EventOfADeadProcessIsGone) {
    PrivateRuntime runtime;
    pid_t child = fork();
    if (child == 0) {
        // The child is the only holder, as the parent never opens the name before the child has
        // ended.
        HANDLE e = CreateEventA(nullptr, TRUE, TRUE, "Orphan");
        _exit(e != 0 ? 0 : 1);  // exits holding the handle
    }
    ASSERT_EQ(exit_code(child), 0);
    EXPECT_EQ(OpenEventA(SYNCHRONIZE, FALSE, "Orphan"), 0u);
}

TEST(KernelEvents, FailuresAnswerCleanly) {
    PrivateRuntime runtime;
    platform::fail_next(platform::Fault::Event);
    EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "X"), 0u);
    EXPECT_EQ(WaitForSingleObject(0x1234, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(0));
    EXPECT_FALSE(CloseHandle(0));
    // Read straight after the failed CloseHandle, before another call can replace the error.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
