// Replays a fetched path (points and GDI point types) as runs of lines and
// Beziers, so that one PolylineTo or PolyBezierTo call draws each run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

namespace wmk {

// Point types as GetPath reports them, close flag included.
inline constexpr BYTE kTypeLineTo = 2;
inline constexpr BYTE kTypeLineToClose = 3;
inline constexpr BYTE kTypeBezierTo = 4;
inline constexpr BYTE kTypeBezierToClose = 5;
inline constexpr BYTE kTypeMoveTo = 6;

// Walks `count` points with their types and drives `sink`, which offers
// polyline_to(const POINT*, DWORD), poly_bezier_to(const POINT*, DWORD),
// move_to(POINT), close_figure() and end_path(). `outlined` closes each
// figure before the next move, as a stroked outline needs. A Bezier segment
// that lacks its last points at the end of the buffer is not drawn.
template <typename Sink>
void replay_path(const POINT* points, const BYTE* types, size_t count, bool outlined, Sink& sink) {
    enum class Run { None, Lines, Beziers };
    Run run = Run::None;
    size_t first = 0;
    size_t length = 0;
    auto flush = [&] {
        if (run == Run::Lines) {
            sink.polyline_to(points + first, static_cast<DWORD>(length));
        } else if (run == Run::Beziers) {
            sink.poly_bezier_to(points + first, static_cast<DWORD>(length));
        }
        bool drawn = run != Run::None;
        run = Run::None;
        return drawn;
    };

    size_t i = 0;
    while (i < count) {
        BYTE type = types[i];
        if (type == kTypeBezierTo || type == kTypeBezierToClose) {
            if (count - i < 3) {
                break;
            }
            if (run == Run::Lines) {
                flush();
            }
            if (run == Run::Beziers) {
                length += 3;
            } else {
                run = Run::Beziers;
                first = i;
                length = 3;
            }
            i += 3;
            continue;
        }
        if (type == kTypeMoveTo) {
            if (flush() && outlined) {
                sink.close_figure();
            }
            sink.move_to(points[i]);
        } else if (type == kTypeLineTo || type == kTypeLineToClose) {
            if (run == Run::Lines) {
                ++length;
            } else {
                flush();
                run = Run::Lines;
                first = i;
                length = 1;
            }
        }
        ++i;
    }
    flush();
    sink.close_figure();
    sink.end_path();
}

}  // namespace wmk
