// VirtualQuery over mapped views: the region an address lies in, to the end
// of its view, and the addresses it knows nothing of.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/kernel/last_error.h"
#include "platform/kernel/mapping.h"
#include "tests/platform/kernel/private_runtime.h"

namespace {

struct Region {
    uintptr_t base;
    uintptr_t allocationBase;
    size_t size;
    DWORD protect;
};

// The region of `address`; size 0 when VirtualQuery answered 0.
Region Query(const void* address) {
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(address, &info, sizeof info) != sizeof info) {
        return {};
    }
    EXPECT_EQ(info.State, MEM_COMMIT);
    EXPECT_EQ(info.Type, MEM_MAPPED);
    EXPECT_EQ(info.AllocationProtect, info.Protect);
    return {reinterpret_cast<uintptr_t>(info.BaseAddress),
            reinterpret_cast<uintptr_t>(info.AllocationBase), info.RegionSize, info.Protect};
}

class VirtualQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBytes,
                                      "fmap_virtualquery");
        ASSERT_NE(mapping_, 0u);
    }
    void TearDown() override { CloseHandle(mapping_); }

    static constexpr DWORD kBytes = 10715;
    PrivateRuntime runtime_;
    HANDLE mapping_ = 0;
};

TEST_F(VirtualQueryTest, RegionRunsToTheEndOfTheView) {
    auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    const auto start = reinterpret_cast<uintptr_t>(view);
    struct Case {
        size_t offset;
        uintptr_t base;
        size_t size;
    };
    const Case cases[] = {
        {0, start, kBytes},
        {1, start, kBytes},
        {4095, start, kBytes},
        {4096, start + 4096, kBytes - 4096},
        {kBytes - 1, start + 8192, kBytes - 8192},
    };
    for (const Case& c : cases) {
        const Region r = Query(view + c.offset);
        EXPECT_EQ(r.base, c.base) << c.offset;
        EXPECT_EQ(r.allocationBase, start) << c.offset;
        EXPECT_EQ(r.size, c.size) << c.offset;
        EXPECT_EQ(r.protect, PAGE_READWRITE) << c.offset;
    }
    SetLastError(0);
    EXPECT_EQ(Query(view + kBytes).size, 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_EQ(Query(view).size, 0u);
}

TEST_F(VirtualQueryTest, ViewsAtAnOffsetAndOfEachAccess) {
    auto* tail = static_cast<uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 8192, 100));
    ASSERT_NE(tail, nullptr);
    const Region r = Query(tail + 10);
    EXPECT_EQ(r.base, reinterpret_cast<uintptr_t>(tail));
    EXPECT_EQ(r.size, 100u);
    EXPECT_EQ(r.protect, PAGE_READONLY);
    auto* copy = static_cast<uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_COPY, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Query(copy).protect, PAGE_WRITECOPY);
    EXPECT_EQ(Query(copy).size, kBytes);
    EXPECT_TRUE(UnmapViewOfFile(copy));
    EXPECT_TRUE(UnmapViewOfFile(tail));
}

TEST_F(VirtualQueryTest, UnknownAddressesAndShortRecords) {
    auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    int local = 0;
    EXPECT_EQ(Query(&local).size, 0u);
    EXPECT_EQ(Query(nullptr).size, 0u);
    MEMORY_BASIC_INFORMATION info{};
    EXPECT_EQ(VirtualQuery(view, &info, sizeof info - 1), 0u);
    EXPECT_EQ(VirtualQuery(view, nullptr, sizeof info), 0u);
    EXPECT_TRUE(UnmapViewOfFile(view));
}

}  // namespace
