// Named mappings end with their last holder, also one that dies or races
// other holders.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/kernel/handle.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/mapping.h"
#include "tests/platform/kernel/private_runtime.h"
#include "tests/platform/kernel/view_bytes.h"

namespace {

// Checks that a named mapping lasts as long as a process holds it and no longer, through forked
// children that die, race or end before the parent looks. The last error after this call tells the
// tests whether they made the object (ERROR_SUCCESS) or got one already under the name, so it must
// be read before the next call. Each test makes its PrivateRuntime before forking, so parent and
// children share one folder, and children leave by _exit, which skips the destructors of what they
// inherited.
HANDLE create(const char* name, DWORD bytes) {
    return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, bytes, name);
}

TEST(KernelMappingLifetime, AHolderThatDiesLeavesNothingBehind) {
    PrivateRuntime runtime;
    pid_t child = fork();
    if (child == 0) {
        HANDLE mapping = create("fmap_dies_l", 64);
        auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
        if (view != nullptr) {
            std::memset(view, 'x', 64);
        }
        _exit(view != nullptr ? 0 : 1);  // nothing closed
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The child must have mapped and filled its object, or the checks below would pass with
    // nothing to clean up.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_WRITE, FALSE, "fmap_dies_l"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    HANDLE fresh = create("fmap_dies_l", 64);
    // The failed open above left an error behind, so the creation has to reset it to success to
    // count as new.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    auto* view = static_cast<char*>(MapViewOfFile(fresh, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    // The child filled all 64 bytes with 'x', so zeros at both ends show that its bytes did not
    // come back.
    EXPECT_EQ(view[0], 0);
    EXPECT_EQ(view[63], 0);
    UnmapViewOfFile(view);
    CloseHandle(fresh);
}

// Processes of several threads create, fill and close one name over and
// over: every call gets a whole object, a creator one of its own size, and
// the name is gone once all have closed.
int churn(int process) {
    constexpr int kThreads = 3;
    constexpr int kRounds = 2000;
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread of each process has its own size, 32 to 43: process 2, thread 1 gets 32 + 2
        // * 3 + 1 = 39. A creator handed another's object would see the wrong size.
        const DWORD ownSize = 32 + static_cast<DWORD>(process * kThreads + t);
        threads.emplace_back([&faults, ownSize] {
            for (int round = 0; round < kRounds; ++round) {
                HANDLE mapping = create("fmap_race_l", ownSize);
                // Taken before the view is mapped, as that call may change the last error.
                const bool created = GetLastError() == ERROR_SUCCESS;
                auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
                const size_t size = view_bytes(view);
                // A thread that joined an existing object may see the size of whichever thread
                // made it, so only the lower bound of 32 holds for it.
                if (view == nullptr || size < 32 || (created && size != ownSize)) {
                    ++faults;
                }
                if (view != nullptr) {
                    // 32 is the smallest size in the race, so the fill fits whichever object this
                    // thread got.
                    std::memset(view, 0xA5, 32);
                    UnmapViewOfFile(view);
                }
                CloseHandle(mapping);
            }
        });
    }
    // The threads hold a reference to the local counter, so they must end before it is read and
    // goes away.
    for (std::thread& thread : threads) {
        thread.join();
    }
    return faults.load();
}

TEST(KernelMappingLifetime, RacingHoldersAlwaysGetAWholeObject) {
    PrivateRuntime runtime;
    constexpr int kProcesses = 4;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t child = fork();
        if (child == 0) {
            // An exit status keeps only eight bits, so a count of 256 would read as 0; the child
            // reports just whether there were faults.
            _exit(churn(p) == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    // All children must have ended before the name is looked up, as one still running could hold
    // it.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_WRITE, FALSE, "fmap_race_l"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// The bytes of a closed object never show through a later one, whatever
// its name and size.
TEST(KernelMappingLifetime, NewObjectsAreZeroFilledAtTheirOwnSize) {
    PrivateRuntime runtime;
    const struct {
        const char* name;
        DWORD bytes;
    } kObjects[] = {{"fmap_a_l", 64}, {"fmap_b_l", 64}, {"fmap_c_l", 100}, {"fmap_d_l", 10}};
    // The sizes run equal, larger, then smaller, so reused storage would have to be both cleared
    // and resized.
    for (const auto& object : kObjects) {
        HANDLE mapping = create(object.name, object.bytes);
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << object.name;
        auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view_bytes(view), object.bytes) << object.name;
        for (DWORD i = 0; i < object.bytes; ++i) {
            ASSERT_EQ(view[i], 0) << object.name << " byte " << i;
        }
        // Marks every byte, so that anything carried over into the next object fails its zero
        // check.
        std::memset(view, 0xFF, object.bytes);
        UnmapViewOfFile(view);
        CloseHandle(mapping);
        EXPECT_EQ(OpenFileMappingA(FILE_MAP_WRITE, FALSE, object.name), 0u);
    }
}

// What an ended process kept for reuse is removed by the next process that
// uses the folder.
TEST(KernelMappingLifetime, AnEndedProcessLeavesNoFilesForTheNext) {
    PrivateRuntime runtime;
    // Runs the body in a child and waits for it. True means only that the child ended normally;
    // what the calls in the body returned is not checked.
    auto inChild = [](auto body) {
        pid_t child = fork();
        if (child == 0) {
            body();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    ASSERT_TRUE(inChild([] { CloseHandle(create("fmap_kept_l", 16)); }));
    // No object has this name any more; the open is made only so that a second process uses the
    // folder.
    ASSERT_TRUE(inChild([] { OpenFileMappingA(FILE_MAP_WRITE, FALSE, "fmap_kept_l"); }));
    // The parent makes no mapping call of its own before looking, so the removal is the second
    // child's work.
    EXPECT_TRUE(std::filesystem::is_empty(runtime.objects()));
}

}  // namespace
