// Span combine loops of the binary raster operations.
#include "platform/gdi/rop2.h"

namespace platform::gdi {
namespace {

template <typename Op>
void run(uint8_t* __restrict dst, const uint8_t* __restrict pen, size_t n, Op op) {
    for (size_t i = 0; i < n; ++i) {
        dst[i] = static_cast<uint8_t>(op(pen[i], dst[i]));
    }
}

}  // namespace

void rop2_combine_plain(int mode, uint8_t* dst, const uint8_t* pen, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dst[i] = rop2_plain(mode, pen[i], dst[i]);
    }
}

void rop2_combine(int mode, uint8_t* dst, const uint8_t* pen, size_t n) {
    using B = unsigned;
    switch (mode) {
        case 1:
            run(dst, pen, n, [](B, B) { return 0u; });
            break;
        case 2:
            run(dst, pen, n, [](B p, B d) { return ~(d | p); });
            break;
        case 3:
            run(dst, pen, n, [](B p, B d) { return d & ~p; });
            break;
        case 4:
            run(dst, pen, n, [](B p, B) { return ~p; });
            break;
        case 5:
            run(dst, pen, n, [](B p, B d) { return p & ~d; });
            break;
        case 6:
            run(dst, pen, n, [](B, B d) { return ~d; });
            break;
        case 7:
            run(dst, pen, n, [](B p, B d) { return d ^ p; });
            break;
        case 8:
            run(dst, pen, n, [](B p, B d) { return ~(d & p); });
            break;
        case 9:
            run(dst, pen, n, [](B p, B d) { return d & p; });
            break;
        case 10:
            run(dst, pen, n, [](B p, B d) { return ~(d ^ p); });
            break;
        case 11:
            break;
        case 12:
            run(dst, pen, n, [](B p, B d) { return d | ~p; });
            break;
        case 13:
            run(dst, pen, n, [](B p, B) { return p; });
            break;
        case 14:
            run(dst, pen, n, [](B p, B d) { return p | ~d; });
            break;
        case 15:
            run(dst, pen, n, [](B p, B d) { return d | p; });
            break;
        case 16:
            run(dst, pen, n, [](B, B) { return 0xFFu; });
            break;
        default:
            break;
    }
}

}  // namespace platform::gdi
