// Memory blocks behind handles, and MulDiv's rounding.
#include "platform/kernel/memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/faults.h"
#include "platform/base/handles.h"

namespace {

// Checks memory blocks from allocation through lock, unlock and free, and the arithmetic of
// MulDiv. A block is known by its handle, and its bytes are reached through the address that
// locking gives. Once freed, the handle must be refused by further calls.
TEST(KernelMemory, ZeroInitBlocksLockToZeroedBytesAndFreeOnce) {
    // The final count is compared with this one, so blocks already live before the test do not
    // matter.
    const size_t before = platform::live_objects(platform::ObjectKind::Memory);
    HGLOBAL block = GlobalAlloc(GHND, 4096);
    ASSERT_NE(block, 0u);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    uint8_t zeros[4096] = {};
    EXPECT_EQ(std::memcmp(bytes, zeros, sizeof zeros), 0);
    EXPECT_EQ(GlobalSize(block), 4096u);
    EXPECT_EQ(GlobalUnlock(block), FALSE);  // lock count back at 0
    EXPECT_EQ(GlobalFree(block), 0u);
    // GlobalFree answers 0 for success and hands back the handle on failure.
    EXPECT_EQ(GlobalFree(block), block);  // a second free fails
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Memory), before);
}

TEST(KernelMemory, AllocationFaultAnswersZero) {
    platform::fail_next(platform::Fault::Allocation);
    EXPECT_EQ(GlobalAlloc(GHND, 16), 0u);
    // The fault was used up by GlobalAlloc above, so this allocation goes through.
    HGLOBAL block = LocalAlloc(LPTR, 0);
    ASSERT_NE(block, 0u);
    EXPECT_NE(LocalLock(block), nullptr);  // an empty block still has an address
    EXPECT_EQ(LocalFree(block), 0u);
}

TEST(KernelMemory, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        INT number, numerator, denominator, expected;
    };
    // Halves move away from zero: 10 * 3 / 4 = 7.5 gives 8 and -0.5 gives -1. A zero divisor, or a
    // result beyond 32 bits such as 0x40000000 * 4, answers -1. 0x3FFFFFFF * 4 / 2 fits although
    // its product does not, so the product needs a wider type.
    const Case cases[] = {
        {1, 1, 2, 1},           {-1, 1, 2, -1},
        {1, -1, 2, -1},         {1, 1, -2, -1},
        {10, 3, 4, 8},          {10, 1, 3, 3},
        {-10, 1, 3, -3},        {5, 1, 0, -1},
        {0x40000000, 4, 1, -1}, {0x3FFFFFFF, 4, 2, 0x7FFFFFFE},
        {600, 72, 600, 72},     {INT32_MIN, 1, 1, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}

}  // namespace
