// The flat-thunk table of the six operations in the partner's fixed order.
//
// Both sides must agree on the order and on the argument sizes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Argument kinds of the 16-bit side: far pointers and 32-bit values take 4
// bytes, 16-bit integers 2; on the 32-bit side every argument takes a 4-byte
// slot. Bitmap, brush and pen pointers are copied into the aligned records,
// every other pointer is only mapped.
enum class DmmArg : uint8_t { Pointer, Bitmap, Brush, Pen, S16, U16, U32 };

constexpr size_t DmmArgBytes16(DmmArg a) {
    return a == DmmArg::S16 || a == DmmArg::U16 ? 2 : 4;
}

inline constexpr size_t kDmmMaxArgs = 11;

struct DmmThunkEntry {
    uint32_t index;
    std::string_view name;
    size_t argBytes16;
    bool result32;  // 32-bit result; else the low 16 bits reach the caller
    size_t argCount;
    std::array<DmmArg, kDmmMaxArgs> args;
};

constexpr size_t DmmSumArgBytes16(const DmmThunkEntry& e) {
    size_t sum = 0;
    for (size_t i = 0; i < e.argCount; ++i) {
        sum += DmmArgBytes16(e.args[i]);
    }
    return sum;
}

// Bytes the callee removes on the 32-bit side (the @n of the decorated name).
constexpr size_t DmmArgBytes32(const DmmThunkEntry& e) {
    return 4 * e.argCount;
}

namespace dmm_thunk_args {
using enum DmmArg;
// clang-format off
inline constexpr DmmThunkEntry kTable[] = {
    {0, "DMM32_StretchDIB", 36, true, 9,
     {Bitmap, Pointer, Pointer, Pointer, Pointer, U32, Brush, Pointer, Pointer}},
    {1, "DMM32_TextBackFill", 12, false, 3, {Bitmap, Pointer, Pointer}},
    {2, "DMM32_TextBitBlt", 24, false, 8, {Bitmap, Bitmap, S16, S16, S16, S16, Pointer, Pointer}},
    {3, "DMM32_OutputPen", 24, false, 7, {Bitmap, S16, Pen, Pointer, U16, Pointer, Pointer}},
    {4, "DMM32_OutputBrush", 24, false, 7, {Bitmap, S16, Brush, Pointer, U16, Pointer, Pointer}},
    {5, "DMM32_BitBlt", 32, true, 11,
     {Bitmap, S16, S16, Bitmap, S16, S16, S16, S16, U32, Brush, Pointer}},
};
// clang-format on
}  // namespace dmm_thunk_args

inline constexpr auto& kDmmThunkTable = dmm_thunk_args::kTable;

constexpr bool DmmThunkTableConsistent() {
    for (size_t i = 0; i < std::size(kDmmThunkTable); ++i) {
        if (kDmmThunkTable[i].index != i ||
            DmmSumArgBytes16(kDmmThunkTable[i]) != kDmmThunkTable[i].argBytes16) {
            return false;
        }
    }
    return true;
}
static_assert(DmmThunkTableConsistent());

// The 32-bit thunk data block: the table the partner's side is built against.
struct DmmThunkData {
    const DmmThunkEntry* entries;
    size_t count;
};
extern const DmmThunkData thk_ThunkData32;
