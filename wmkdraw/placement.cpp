// Placement in box and page mode, and the rotation of the content rectangle.
#include "wmkdraw/placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wmk {
namespace {

// Record values are arbitrary 32-bit numbers; work in 64 bits and keep the
// low 32, as the 32-bit arithmetic of the target does.
LONG low32(int64_t value) {
    // 2147483648, one past the largest LONG, becomes -2147483648.
    return static_cast<LONG>(static_cast<uint64_t>(value));
}

bool is_bitmap(const WMK_INFO& info) {
    return (info.drawFlags & kDrawBitmap) != 0;
}
bool is_circle(const WMK_INFO& info) {
    return info.frameStyle == kFrameCircle;
}

// Diagonal of the content, the side of a circle frame.
LONG diagonal(const SIZE& s) {
    // Squares are taken in double, where large sides cannot overflow; sides 300 and 400 give 500.
    double w = s.cx;
    double h = s.cy;
    return truncate_toward_zero(std::sqrt(w * w + h * h));
}

// Ring or margin thickness of page mode: size/10 points at the resolution, at least 3.
LONG page_margin(const WMK_INFO& info, const PlacementState& state) {
    // Size 480 at resolution 300 gives 48 * 300 * 3 / 600 = 72. The size is divided first, so its
    // last digit has no effect.
    int64_t m = int64_t{info.size} / 10 * state.resolution * 3 / 600;
    return static_cast<LONG>(std::max<int64_t>(m, 3));
}

struct Box {
    LONG minX, minY, maxX, maxY;
};

Box bounds(const POINT (&corners)[4]) {
    // Starts from a real corner, not from zero, so rectangles lying wholly on one side of the
    // origin get true bounds.
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const POINT& p : corners) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

// Corners in the order (-h, -v), (-h, +v), (+h, -v), (+h, +v) around `centre`.
void corners_of(double cx, double cy, LONG halfW, LONG halfH, Turn t, POINT (&out)[4]) {
    static constexpr int kSigns[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        double dx = static_cast<double>(kSigns[i][0]) * halfW;
        double dy = static_cast<double>(kSigns[i][1]) * halfH;
        // With y growing downwards, a positive angle turns counter-clockwise on the page. Half
        // sides 50 and 10 at 90 degrees around (0, 0) send the first corner from (-50, -10) to
        // (-10, 50).
        out[i] = {truncate_toward_zero(cx + dx * t.cos + dy * t.sin),
                  truncate_toward_zero(cy - dx * t.sin + dy * t.cos)};
    }
}

void shift(POINT (&corners)[4], int64_t dx, int64_t dy) {
    for (POINT& p : corners) {
        p = {low32(p.x + dx), low32(p.y + dy)};
    }
}

LONG extent(LONG low, LONG high) {
    // A plain difference; callers that want both end pixels counted add 1 themselves.
    return low32(int64_t{high} - low);
}

// Frame origin inside a box of size (w, h) for the alignment code; codes
// beyond 6 keep the box's top-left corner.
POINT aligned(BYTE align, int64_t w, int64_t h, const SIZE& r) {
    // Each half is truncated separately: width 100 and content 51 give 50 - 25 = 25, not 49 / 2 =
    // 24. Content larger than the box gives a negative offset.
    int64_t cw = w / 2 - r.cx / 2;
    int64_t ch = h / 2 - r.cy / 2;
    // Code 0 centres; 1 to 3 run left to right along the top edge and 4 to 6 along the bottom
    // edge.
    switch (align) {
        case 0:
            return {low32(cw), low32(ch)};
        case 1:
            return {0, 0};
        case 2:
            return {low32(cw), 0};
        case 3:
            return {low32(w - r.cx), 0};
        case 4:
            return {0, low32(h - r.cy)};
        case 5:
            return {low32(cw), low32(h - r.cy)};
        case 6:
            return {low32(w - r.cx), low32(h - r.cy)};
        default:
            return {0, 0};
    }
}

}  // namespace

LONG truncate_toward_zero(double value) {
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so NaN becomes 0
    // and the rest is held at the limits of LONG.
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<LONG>::min())) {
        return std::numeric_limits<LONG>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<LONG>::max())) {
        return std::numeric_limits<LONG>::max();
    }
    return static_cast<LONG>(value);
}

Turn turn_of(int angle) {
    // Right angles get exact values. A computed cosine of 90 degrees is slightly off zero, and
    // truncation could then move a corner by one unit. Other angles, negative ones included, go
    // through cos and sin.
    switch (angle) {
        case 0:
        case 360:
            return {1.0, 0.0};
        case 90:
            return {0.0, 1.0};
        case 180:
            return {-1.0, 0.0};
        case 270:
            return {0.0, -1.0};
        default: {
            // Degrees to radians with pi taken as 3.1415926535.
            double radians = angle * 0.017453292519444445;
            return {std::cos(radians), std::sin(radians)};
        }
    }
}

// Takes the unrotated size and origin and replaces both: `origin` becomes where the turned content
// starts, `content` its bounding size. The corners stay in `state` for the frame drawer. Bitmaps
// are left as they are.
void rotate(const WMK_INFO& info, PlacementState& state, SIZE& content, POINT& origin) {
    if (is_bitmap(info)) {
        return;
    }
    bool box = info.placeMode == kPlaceBox;
    LONG v = content.cx / 2;
    LONG u = content.cy / 2;
    LONG margin = box ? 2 : page_margin(info, state);
    // The turn is around the centre of the content, so the centre stays put while the corners
    // move.
    double qx = static_cast<double>(origin.x) + v;
    double qy = static_cast<double>(origin.y) + u;
    Turn t = turn_of(info.angle);
    corners_of(qx, qy, v, u, t, state.inner);
    corners_of(qx, qy, low32(int64_t{v} + margin), low32(int64_t{u} + margin), t, state.outer);
    Box in = bounds(state.inner);
    Box out = bounds(state.outer);

    if (box) {
        if (info.anchor == 1 && !is_circle(info)) {
            // Moves the turned rectangle so that its bounding box, not its centre, keeps the
            // requested origin. The extents below are unaffected by the move.
            shift(state.inner, int64_t{origin.x} - in.minX, int64_t{origin.y} - in.minY);
        }
        origin = state.inner[0];
        content = {low32(int64_t{extent(in.minX, in.maxX)} + 1),
                   low32(int64_t{extent(in.minY, in.maxY)} + 1)};
    } else if (is_circle(info)) {
        // Has to be read before `content` is overwritten below.
        LONG r = diagonal(content) / 2;
        LONG iw = extent(in.minX, in.maxX);
        LONG ih = extent(in.minY, in.maxY);
        // Centres the turned bounds in the circle, then steps to the first corner. For 300 x 400
        // at 90 degrees from (0, 0), r is 250 and the bounds are 400 x 300, so the origin becomes
        // (50, 400).
        origin = {low32(int64_t{r} - iw / 2 + state.inner[0].x - in.minX),
                  low32(int64_t{r} - ih / 2 + state.inner[0].y - in.minY)};
        content = {iw, ih};
    } else {
        // Puts the outer bounds at (0, 0), so the band starts at the page corner. An unturned 100
        // x 40 text with margin 3 then starts at (3, 3) and the content becomes 106 x 46.
        shift(state.inner, -int64_t{out.minX}, -int64_t{out.minY});
        shift(state.outer, -int64_t{out.minX}, -int64_t{out.minY});
        origin = state.inner[0];
        content = {extent(out.minX, out.maxX), extent(out.minY, out.maxY)};
    }
}

// Sizes the frame, places it and fits the content into it, with rotate making the final
// correction. In page mode `state.resolution` must be set beforehand, since the margin depends on
// it.
Placement place(const WMK_INFO& info, PlacementState& state, SIZE& content) {
    Placement p{};
    if (info.placeMode == kPlaceBox) {
        bool circleText = is_circle(info) && !is_bitmap(info);
        LONG d = diagonal(content);
        // Taken before rotate changes `content`. Circled text needs a square as wide as its
        // diagonal so that the corners stay inside at any angle.
        p.frameSize = circleText ? SIZE{d, d} : content;
        POINT f = aligned(info.align, info.boxWidth, info.boxHeight, p.frameSize);
        p.frameOrigin = {low32(int64_t{f.x} + info.boxX), low32(int64_t{f.y} + info.boxY)};
        // Bitmaps and unturned, uncircled text start at the frame corner; other text is centred in
        // the frame first, so that it turns around the frame's middle.
        bool keepAtFrame =
            (!is_circle(info) || is_bitmap(info)) && (info.angle == 0 || is_bitmap(info));
        p.origin =
            keepAtFrame
                ? p.frameOrigin
                : POINT{low32(int64_t{p.frameOrigin.x} + p.frameSize.cx / 2 - content.cx / 2),
                        low32(int64_t{p.frameOrigin.y} + p.frameSize.cy / 2 - content.cy / 2)};
        rotate(info, state, content, p.origin);
        return p;
    }

    p.origin = {0, 0};
    p.frameOrigin = {0, 0};
    if (is_circle(info)) {
        LONG d = diagonal(content);
        p.frameSize = {d, d};
        rotate(info, state, content, p.origin);
        // Centres unturned content in the circle, including a bitmap, which rotate passes over:
        // 300 x 400 has diagonal 500 and starts at (100, 50).
        if (info.angle == 0) {
            p.origin = {low32(int64_t{d / 2} - content.cx / 2),
                        low32(int64_t{d / 2} - content.cy / 2)};
        }
    } else {
        rotate(info, state, content, p.origin);
        // Read after rotate, so the frame size includes the margin and the turn.
        p.frameSize = content;
    }
    // Rectangle with a null pen paints one pixel less in each direction, so the added 1 makes the
    // XOR passes cover the full width and height.
    state.page = {0, 0, low32(int64_t{info.boxWidth} + 1), low32(int64_t{info.boxHeight} + 1)};
    return p;
}

}  // namespace wmk
