// Runs of lines and Beziers that the replay of a fetched path draws.
#include "wmkdraw/path_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each call as "M<x>", "L<first>x<count>", "B<first>x<count>", "C", "E";
// points carry their index in x.
struct Recorder {
    const POINT* base;
    std::string calls;
    void polyline_to(const POINT* p, DWORD n) { add("L", p, n); }
    void poly_bezier_to(const POINT* p, DWORD n) { add("B", p, n); }
    void move_to(POINT p) { calls += "M" + std::to_string(p.x) + " "; }
    void close_figure() { calls += "C "; }
    void end_path() { calls += "E"; }
    void add(const char* kind, const POINT* p, DWORD n) {
        calls += kind + std::to_string(p - base) + "x" + std::to_string(n) + " ";
    }
};

std::string replay(const std::vector<BYTE>& types, bool outlined) {
    std::vector<POINT> points(types.size());
    for (size_t i = 0; i < points.size(); ++i) {
        points[i] = {static_cast<LONG>(i), 0};
    }
    Recorder r{points.data(), {}};
    wmk::replay_path(points.data(), types.data(), types.size(), outlined, r);
    return r.calls;
}

TEST(WmkPathReplay, Runs) {
    struct Row {
        std::vector<BYTE> types;
        bool outlined;
        std::string calls;
    };
    std::vector<Row> rows = {
        // Lines gather into one run; a closing line counts like any other.
        {{6, 2, 2, 3}, false, "M0 L1x3 C E"},
        // Beziers first: runs of 3, 6, 9 points.
        {{6, 4, 4, 4}, false, "M0 B1x3 C E"},
        {{6, 4, 4, 4, 4, 4, 4}, false, "M0 B1x6 C E"},
        {{6, 4, 4, 4, 4, 4, 4, 5, 5, 5}, false, "M0 B1x9 C E"},
        // Switching kinds draws the pending run.
        {{6, 2, 4, 4, 4, 2, 3}, false, "M0 L1x1 B2x3 L5x2 C E"},
        // Two figures: only an outline closes the first before moving on.
        {{6, 2, 3, 6, 4, 4, 5}, false, "M0 L1x2 M3 B4x3 C E"},
        {{6, 2, 3, 6, 4, 4, 5}, true, "M0 L1x2 C M3 B4x3 C E"},
        // Unknown types are skipped.
        {{6, 0, 2, 7, 1}, false, "M0 L2x1 C E"},
        // A Bezier cut short by the end of the buffer is not drawn.
        {{6, 2, 4, 4}, false, "M0 L1x1 C E"},
        {{}, false, "C E"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(replay(row.types, row.outlined), row.calls);
    }
}

}  // namespace
