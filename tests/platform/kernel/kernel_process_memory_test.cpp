// Copies to and from views whose object another process cuts: short counts
// and ERROR_PARTIAL_COPY where a plain copy would die of SIGBUS.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/kernel/handle.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/mapping.h"
#include "platform/kernel/process_memory.h"
#include "tests/platform/kernel/private_runtime.h"

namespace {

constexpr DWORD kBytes = 3 * 4096 + 100;
constexpr char kName[] = "fmap_process_memory";

class ProcessMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        mapping_ =
            CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBytes, kName);
        ASSERT_NE(mapping_, 0u);
        view_ = static_cast<uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 0));
        ASSERT_NE(view_, nullptr);
        std::memset(view_, 0x5A, kBytes);
    }
    void TearDown() override {
        UnmapViewOfFile(view_);
        CloseHandle(mapping_);
    }
    // Cuts the object behind the view as another process may.
    void cut_to(off_t bytes) {
        ASSERT_EQ(truncate((runtime_.objects() + "/map." + kName).c_str(), bytes), 0);
    }

    PrivateRuntime runtime_;
    HANDLE mapping_ = 0;
    uint8_t* view_ = nullptr;
};

TEST_F(ProcessMemoryTest, CopiesAWholeView) {
    std::vector<uint8_t> in(kBytes, 0);
    SIZE_T done = 0;
    ASSERT_TRUE(ReadProcessMemory(GetCurrentProcess(), view_, in.data(), kBytes, &done));
    EXPECT_EQ(done, kBytes);
    EXPECT_EQ(in, std::vector<uint8_t>(kBytes, 0x5A));
    const std::vector<uint8_t> out(kBytes, 0xC3);
    ASSERT_TRUE(WriteProcessMemory(GetCurrentProcess(), view_, out.data(), kBytes, &done));
    EXPECT_EQ(done, kBytes);
    EXPECT_EQ(std::memcmp(view_, out.data(), kBytes), 0);
    EXPECT_TRUE(ReadProcessMemory(GetCurrentProcess(), view_, in.data(), 0, nullptr));
}

TEST_F(ProcessMemoryTest, ACutObjectEndsTheCopyAtItsLastPage) {
    // The object keeps its first page and 10 bytes of the second.
    cut_to(4096 + 10);
    struct Case {
        size_t offset;
        size_t bytes;
        SIZE_T done;  // bytes copied before the first page past the end
    };
    const Case cases[] = {
        {0, kBytes, 2 * 4096},
        {4000, 200, 200},
        {8190, 10, 2},
        {2 * 4096, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::vector<uint8_t> buffer(c.bytes, 0xEE);
        SIZE_T done = 99;
        SetLastError(0);
        EXPECT_EQ(
            ReadProcessMemory(GetCurrentProcess(), view_ + c.offset, buffer.data(), c.bytes, &done),
            c.done == c.bytes ? TRUE : FALSE);
        EXPECT_EQ(done, c.done);
        if (c.done < c.bytes) {
            EXPECT_EQ(GetLastError(), ERROR_PARTIAL_COPY);
        }
        done = 99;
        EXPECT_EQ(WriteProcessMemory(GetCurrentProcess(), view_ + c.offset, buffer.data(), c.bytes,
                                     &done),
                  c.done == c.bytes ? TRUE : FALSE);
        EXPECT_EQ(done, c.done);
    }
    // Cut to nothing: not a byte, and no signal.
    cut_to(0);
    uint8_t byte = 0;
    SIZE_T done = 99;
    EXPECT_FALSE(ReadProcessMemory(GetCurrentProcess(), view_, &byte, 1, &done));
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(WriteProcessMemory(GetCurrentProcess(), view_, &byte, 1, nullptr));
}

TEST_F(ProcessMemoryTest, AGrownObjectKeepsTheViewItsSize) {
    cut_to(2 * kBytes);
    std::vector<uint8_t> in(kBytes, 0);
    EXPECT_TRUE(ReadProcessMemory(GetCurrentProcess(), view_, in.data(), kBytes, nullptr));
    EXPECT_EQ(in, std::vector<uint8_t>(kBytes, 0x5A));
}

TEST_F(ProcessMemoryTest, UnmappedMemoryAndOtherProcessesFail) {
    const long page = sysconf(_SC_PAGESIZE);
    void* hole =
        mmap(nullptr, static_cast<size_t>(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(hole, MAP_FAILED);
    uint8_t buffer[16] = {};
    SIZE_T done = 99;
    EXPECT_FALSE(ReadProcessMemory(GetCurrentProcess(), hole, buffer, sizeof buffer, &done));
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(GetLastError(), ERROR_PARTIAL_COPY);
    EXPECT_FALSE(WriteProcessMemory(GetCurrentProcess(), hole, buffer, sizeof buffer, &done));
    munmap(hole, static_cast<size_t>(page));
    done = 99;
    EXPECT_FALSE(ReadProcessMemory(mapping_, view_, buffer, sizeof buffer, &done));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(done, 0u);
}

}  // namespace
