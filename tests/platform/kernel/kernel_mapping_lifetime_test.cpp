// Named mappings end with their last holder, also one that dies or races
// other holders.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/kernel/handle.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/mapping.h"
#include "tests/platform/kernel/private_runtime.h"

namespace {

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
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_WRITE, FALSE, "fmap_dies_l"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    HANDLE fresh = create("fmap_dies_l", 64);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    auto* view = static_cast<char*>(MapViewOfFile(fresh, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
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
        const DWORD ownSize = 32 + static_cast<DWORD>(process * kThreads + t);
        threads.emplace_back([&faults, ownSize] {
            for (int round = 0; round < kRounds; ++round) {
                HANDLE mapping = create("fmap_race_l", ownSize);
                const bool created = GetLastError() == ERROR_SUCCESS;
                auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
                const size_t size = platform::view_size(view);
                if (view == nullptr || size < 32 || (created && size != ownSize)) {
                    ++faults;
                }
                if (view != nullptr) {
                    std::memset(view, 0xA5, 32);
                    UnmapViewOfFile(view);
                }
                CloseHandle(mapping);
            }
        });
    }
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
            _exit(churn(p) == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_WRITE, FALSE, "fmap_race_l"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
