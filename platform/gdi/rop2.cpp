// Span combine loops of the binary raster operations.
#include "platform/gdi/rop2.h"

#include <cstring>

namespace platform::gdi {
namespace {

// The modes are bitwise, so whole 64-bit words go at once; the tail byte by
// byte. memcpy keeps the word access free of alignment and aliasing rules.
template <typename Op>
void run(uint8_t* __restrict dst, const uint8_t* __restrict pen, size_t n, Op op) {
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        uint64_t d[4], p[4];
        std::memcpy(d, dst + i, sizeof d);
        std::memcpy(p, pen + i, sizeof p);
        for (int k = 0; k < 4; ++k) {
            d[k] = op(p[k], d[k]);
        }
        std::memcpy(dst + i, d, sizeof d);
    }
    for (; i < n; ++i) {
        dst[i] = static_cast<uint8_t>(op(uint64_t{pen[i]}, uint64_t{dst[i]}));
    }
}

// The same with a pen that repeats every 24 bytes (8 pixels of 3 bytes,
// 3 words), held in registers.
template <typename Op>
void run_periodic(uint8_t* __restrict dst, const uint8_t* __restrict pen24, size_t n, Op op) {
    uint64_t p[3];
    std::memcpy(p, pen24, sizeof p);
    size_t i = 0;
    for (; i + 24 <= n; i += 24) {
        uint64_t d[3];
        std::memcpy(d, dst + i, sizeof d);
        d[0] = op(p[0], d[0]);
        d[1] = op(p[1], d[1]);
        d[2] = op(p[2], d[2]);
        std::memcpy(dst + i, d, sizeof d);
    }
    for (size_t k = 0; i < n; ++i, ++k) {
        dst[i] = static_cast<uint8_t>(op(uint64_t{pen24[k]}, uint64_t{dst[i]}));
    }
}

// Calls `runner(op)` with the operation of a mode; R2_NOP does nothing.
template <typename Runner>
void dispatch(int mode, Runner runner) {
    using B = uint64_t;
    switch (mode) {
        case 1:
            runner([](B, B) { return B{0}; });
            break;
        case 2:
            runner([](B p, B d) { return ~(d | p); });
            break;
        case 3:
            runner([](B p, B d) { return d & ~p; });
            break;
        case 4:
            runner([](B p, B) { return ~p; });
            break;
        case 5:
            runner([](B p, B d) { return p & ~d; });
            break;
        case 6:
            runner([](B, B d) { return ~d; });
            break;
        case 7:
            runner([](B p, B d) { return d ^ p; });
            break;
        case 8:
            runner([](B p, B d) { return ~(d & p); });
            break;
        case 9:
            runner([](B p, B d) { return d & p; });
            break;
        case 10:
            runner([](B p, B d) { return ~(d ^ p); });
            break;
        case 11:
            break;
        case 12:
            runner([](B p, B d) { return d | ~p; });
            break;
        case 13:
            runner([](B p, B) { return p; });
            break;
        case 14:
            runner([](B p, B d) { return p | ~d; });
            break;
        case 15:
            runner([](B p, B d) { return d | p; });
            break;
        case 16:
            runner([](B, B) { return ~B{0}; });
            break;
        default:
            break;
    }
}

}  // namespace

void rop2_combine_plain(int mode, uint8_t* dst, const uint8_t* pen, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dst[i] = rop2_plain(mode, pen[i], dst[i]);
    }
}

void rop2_combine(int mode, uint8_t* dst, const uint8_t* pen, size_t n) {
    dispatch(mode, [&](auto op) { run(dst, pen, n, op); });
}

void rop2_combine_periodic(int mode, uint8_t* dst, const uint8_t* pen24, size_t n) {
    dispatch(mode, [&](auto op) { run_periodic(dst, pen24, n, op); });
}

}  // namespace platform::gdi
