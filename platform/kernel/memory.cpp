// Memory blocks behind handles, and MulDiv.
#include "platform/kernel/memory.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/base/faults.h"
#include "platform/base/handles.h"

namespace {

// Keeps heap blocks behind handles, with the bytes owned by a reference-counted object that frees
// them when its last reference goes. Freeing a handle therefore only removes it from the table,
// whatever the lock count says: locks decide what an unlock answers and do not pin the block. The
// Local functions forward to the same code as the Global ones, so handles from either family work
// with both. MulDiv stands apart and uses no blocks.
struct Block : platform::Object {
    explicit Block(size_t n) : Object(platform::ObjectKind::Memory), size(n) {}
    ~Block() override { std::free(bytes); }
    void* bytes = nullptr;
    size_t size;
    int locks = 0;
};

HGLOBAL allocate(UINT flags, DWORD bytes) {
    if (platform::should_fail(platform::Fault::Allocation)) {
        return 0;
    }
    auto block = std::make_shared<Block>(bytes);
    // Never a null address, even for an empty block.
    block->bytes = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(bytes == 0 ? 1 : bytes, 1)
                                                : std::malloc(bytes == 0 ? 1 : bytes);
    // Returning here destroys the block, whose free of a null pointer does nothing.
    if (block->bytes == nullptr) {
        return 0;
    }
    return platform::add_handle(std::move(block));
}

std::shared_ptr<Block> block_of(HGLOBAL memory) {
    return platform::find_handle_as<Block>(memory, platform::ObjectKind::Memory);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    return allocate(flags, bytes);
}

LPVOID GlobalLock(HGLOBAL memory) {
    auto block = block_of(memory);
    if (!block) {
        return nullptr;
    }
    ++block->locks;
    return block->bytes;
}

BOOL GlobalUnlock(HGLOBAL memory) {
    auto block = block_of(memory);
    if (!block || block->locks == 0) {
        return FALSE;
    }
    // TRUE means locks remain: after two locks the first unlock answers TRUE and the second FALSE.
    // FALSE also covers an unknown handle or a block that was not locked.
    return --block->locks > 0 ? TRUE : FALSE;
}

DWORD GlobalSize(HGLOBAL memory) {
    auto block = block_of(memory);
    // The size is the one asked for, so an empty block reports 0 although one byte was allocated.
    return block ? static_cast<DWORD>(block->size) : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    return platform::remove_handle(memory, platform::ObjectKind::Memory) ? 0 : memory;
}

HLOCAL LocalAlloc(UINT flags, DWORD bytes) {
    return allocate(flags, bytes);
}
LPVOID LocalLock(HLOCAL memory) {
    return GlobalLock(memory);
}
BOOL LocalUnlock(HLOCAL memory) {
    return GlobalUnlock(memory);
}
HLOCAL LocalFree(HLOCAL memory) {
    return GlobalFree(memory);
}

INT MulDiv(INT number, INT numerator, INT denominator) {
    if (denominator == 0) {
        return -1;
    }
    int64_t product = static_cast<int64_t>(number) * numerator;
    // Widened before negating, because the negation of the smallest INT does not fit in an INT.
    // Adding half the divisor to the magnitude does the rounding: 7 * 1 / 2 gives (7 + 1) / 2 = 4,
    // and -7 gives -4.
    int64_t half = (denominator < 0 ? -static_cast<int64_t>(denominator) : denominator) / 2;
    bool negative = (product < 0) != (denominator < 0);
    int64_t magnitude = (product < 0 ? -product : product) + half;
    int64_t quotient =
        magnitude / (denominator < 0 ? -static_cast<int64_t>(denominator) : denominator);
    int64_t result = negative ? -quotient : quotient;
    if (result > INT32_MAX || result < INT32_MIN) {
        return -1;
    }
    return static_cast<INT>(result);
}
