// The 16 binary raster operations, applied per colour byte: a plain
// evaluator from the truth table and the fast span combine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::gdi {

// Truth table of a mode: bit (2*p + d) of rop2_truth[mode - 1] is the result
// bit for pen bit p and destination bit d. The mode number minus one is that
// table (R2_BLACK 1 -> 0000, R2_COPYPEN 13 -> 1100, R2_WHITE 16 -> 1111).
inline constexpr int kRop2Modes = 16;
constexpr uint8_t rop2_truth(int mode) {
    return static_cast<uint8_t>(mode - 1);
}

// Result byte of a mode (1..16) for pen byte p and destination byte d, bit
// by bit from the truth table.
constexpr uint8_t rop2_plain(int mode, uint8_t p, uint8_t d) {
    const uint8_t t = rop2_truth(mode);
    uint8_t r = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int pb = (p >> bit) & 1;
        const int db = (d >> bit) & 1;
        r |= static_cast<uint8_t>(((t >> (2 * pb + db)) & 1) << bit);
    }
    return r;
}

// dst[i] = mode(pen[i], dst[i]) for n bytes, the plain way.
void rop2_combine_plain(int mode, uint8_t* dst, const uint8_t* pen, size_t n);

// The same result through one specialised loop per mode.
void rop2_combine(int mode, uint8_t* dst, const uint8_t* pen, size_t n);

// The same for a pen that repeats every 48 bytes: pen48[k % 48] is the pen
// byte of dst[k].
void rop2_combine_periodic(int mode, uint8_t* dst, const uint8_t* pen48, size_t n);

}  // namespace platform::gdi
