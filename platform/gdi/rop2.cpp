// Span combine loops of the binary raster operations.
#include "platform/gdi/rop2.h"

#include <cstring>

namespace platform::gdi {
namespace {

// Sixteen bytes at once: the modes are bitwise, so any grouping of bytes
// gives the same result. memcpy keeps loads and stores free of alignment.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

Bytes16 load(const uint8_t* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store(uint8_t* p, Bytes16 v) {
    std::memcpy(p, &v, sizeof v);
}

template <typename Op>
void run(uint8_t* __restrict dst, const uint8_t* __restrict pen, size_t n, Op op) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        store(dst + i, op(load(pen + i), load(dst + i)));
    }
    for (; i < n; ++i) {
        dst[i] = static_cast<uint8_t>(op(pen[i], dst[i]));
    }
}

// A pen that repeats every 48 bytes (16 pixels of 3 bytes), held in three
// registers.
template <typename Op>
void run_periodic(uint8_t* __restrict dst, const uint8_t* __restrict pen48, size_t n, Op op) {
    const Bytes16 p0 = load(pen48), p1 = load(pen48 + 16), p2 = load(pen48 + 32);
    size_t i = 0;
    for (; i + 48 <= n; i += 48) {
        const Bytes16 d0 = load(dst + i), d1 = load(dst + i + 16), d2 = load(dst + i + 32);
        store(dst + i, op(p0, d0));
        store(dst + i + 16, op(p1, d1));
        store(dst + i + 32, op(p2, d2));
    }
    for (size_t k = 0; i < n; ++i, ++k) {
        dst[i] = static_cast<uint8_t>(op(pen48[k], dst[i]));
    }
}

// Calls `runner(op)` with the operation of a mode, written for single bytes
// and byte vectors alike; R2_NOP does nothing.
template <typename Runner>
void dispatch(int mode, Runner runner) {
    switch (mode) {
        case 1:
            runner([](auto, auto d) { return d ^ d; });
            break;
        case 2:
            runner([](auto p, auto d) { return ~(d | p); });
            break;
        case 3:
            runner([](auto p, auto d) { return d & ~p; });
            break;
        case 4:
            runner([](auto p, auto) { return ~p; });
            break;
        case 5:
            runner([](auto p, auto d) { return p & ~d; });
            break;
        case 6:
            runner([](auto, auto d) { return ~d; });
            break;
        case 7:
            runner([](auto p, auto d) { return d ^ p; });
            break;
        case 8:
            runner([](auto p, auto d) { return ~(d & p); });
            break;
        case 9:
            runner([](auto p, auto d) { return d & p; });
            break;
        case 10:
            runner([](auto p, auto d) { return ~(d ^ p); });
            break;
        case 11:
            break;
        case 12:
            runner([](auto p, auto d) { return d | ~p; });
            break;
        case 13:
            runner([](auto p, auto) { return p; });
            break;
        case 14:
            runner([](auto p, auto d) { return p | ~d; });
            break;
        case 15:
            runner([](auto p, auto d) { return d | p; });
            break;
        case 16:
            runner([](auto, auto d) { return ~(d ^ d); });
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

void rop2_combine_periodic(int mode, uint8_t* dst, const uint8_t* pen48, size_t n) {
    dispatch(mode, [&](auto op) { run_periodic(dst, pen48, n, op); });
}

}  // namespace platform::gdi
