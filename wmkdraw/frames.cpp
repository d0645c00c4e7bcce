// The frame drawer and the ellipse path of the circle ring.
#include "wmkdraw/frames.h"

#include <algorithm>

namespace wmk {
namespace {

// Control-point distance of a quarter-circle Bezier, as a fraction of the radius.
inline constexpr double kBezierCircle = 0.5522847;

// Drops the fraction instead of rounding, so 44.77 becomes 44.
LONG at(LONG base, double offset) {
    return truncate_toward_zero(base + offset);
}

// Sums in 64 bits and keeps the low 32, so extreme coordinates wrap instead of overflowing a
// signed type.
LONG add(LONG a, int64_t b) {
    return static_cast<LONG>(static_cast<uint64_t>(a + b));
}

void draw_box_frame(HDC hdc, const WMK_INFO& info, const PlacementState& state, POINT origin,
                    SIZE size) {
    // Made before the device context is touched, so a failure can return with nothing to restore.
    HPEN pen = CreatePen(PS_SOLID, frame_pen_width(info), info.color);
    if (pen == 0) {
        return;
    }
    // With zero drawFlags the pen colour is ANDed with the page, which keeps dark content under
    // the line visible; otherwise the pen overwrites it.
    int oldRop = SetROP2(hdc, info.drawFlags != 0 ? R2_COPYPEN : R2_MASKPEN);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    LONG right = add(origin.x, size.cx);
    LONG bottom = add(origin.y, size.cy);
    if (info.frameStyle == kFrameCircle) {
        Ellipse(hdc, origin.x, origin.y, right, bottom);
    } else if (info.angle != 0) {
        // The rotated text rectangle itself, without margin.
        const POINT* k = state.inner;
        MoveToEx(hdc, k[0].x, k[0].y, nullptr);
        // The corners are stored as left pair, then right pair, so the outline has to visit 0, 1,
        // 3, 2, 0. Plain index order would cut across the rectangle diagonally.
        for (int corner : {1, 3, 2, 0}) {
            LineTo(hdc, k[corner].x, k[corner].y);
        }
    } else {
        Rectangle(hdc, origin.x, origin.y, right, bottom);
    }
    SetROP2(hdc, oldRop);
    // The pen has to be out of the device context before DeleteObject can delete it.
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(pen);
}

// PolyBezierTo starts from the current position, so the caller must already stand at the top point
// (x, y). The last segment ends there again, ready for the next LineTo.
void add_ellipse(HDC hdc, LONG x, LONG y, LONG rx, LONG ry) {
    std::array<POINT, 12> points = ellipse_points(x, y, rx, ry);
    for (size_t segment = 0; segment < points.size(); segment += 3) {
        PolyBezierTo(hdc, points.data() + segment, 3);
    }
}

// Alternate filling between the outer and the inner outline paints the band.
void fill_ring(HDC hdc, const WMK_INFO& info, const PlacementState& state, HBRUSH brush) {
    SavedObjects saved = select_blend_fill(hdc, brush);
    if (info.frameStyle == kFrameRect) {
        const POINT* k = state.inner;
        const POINT* l = state.outer;
        // Runs round the inner outline, crosses to the outer one and runs round that. The crossing
        // is travelled both ways and encloses no area.
        const POINT band[10] = {k[0], k[1], k[3], k[2], k[0], l[0], l[1], l[3], l[2], l[0]};
        Polygon(hdc, band, 10);
    } else {
        // Uses the path that record_circle_ring has just left in the device context.
        FillPath(hdc);
    }
    restore_objects(hdc, saved);
}

// The circle ring as one path of two concentric ellipses joined at the top;
// false when no path bracket could be opened.
bool record_circle_ring(HDC hdc, const WMK_INFO& info, const PlacementState& state, POINT origin,
                        SIZE size) {
    LONG t = ring_thickness(info, state.resolution);
    LONG rx = size.cx / 2;
    LONG ry = size.cy / 2;
    LONG cx = add(origin.x, rx);
    LONG innerTop = add(origin.y, t);
    if (!BeginPath(hdc)) {
        return false;
    }
    MoveToEx(hdc, cx, origin.y, nullptr);
    add_ellipse(hdc, cx, origin.y, rx, ry);
    LineTo(hdc, cx, innerTop);
    // Top and radii both move by t, which keeps the centre: with ry 100 and t 10 the inner top is
    // 10 lower and its radius 90, so both centres lie 100 below the outer top.
    add_ellipse(hdc, cx, innerTop, add(rx, -int64_t{t}), add(ry, -int64_t{t}));
    LineTo(hdc, cx, origin.y);
    CloseFigure(hdc);
    EndPath(hdc);
    return true;
}

// Expects PolyFillMode, pen and background mode to be its own to set, and works inside the XORed
// state of `pass`, which the text may already have entered.
void draw_page_frame(HDC hdc, const WMK_INFO& info, const PlacementState& state, POINT origin,
                     SIZE size, PageXor& pass) {
    FillBrush fill{};
    // The brush comes before enter_xor, so a failure here starts no new pass.
    if (!create_fill_brush(info, fill)) {
        return;
    }
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    SetPolyFillMode(hdc, ALTERNATE);
    SetBkMode(hdc, TRANSPARENT);
    enter_xor(hdc, pass);
    if (info.frameStyle != kFrameCircle || record_circle_ring(hdc, info, state, origin, size)) {
        fill_ring(hdc, info, state, fill.brush);
    }
    // Runs even when no path could be recorded, so the page does not stay XORed.
    leave_xor(hdc, pass);
    SelectObject(hdc, oldPen);
    delete_fill_brush(fill);
}

}  // namespace

int frame_pen_width(const WMK_INFO& info) {
    // Both divisions truncate: size 900 gives 30, then 3, while size 100 gives 3, then 0, which is
    // raised to 1.
    return std::max(info.size / 30 / 10, 1);
}

LONG ring_thickness(const WMK_INFO& info, uint16_t resolution) {
    // Tenths are dropped first: size 125 at resolution 300 gives 12 * 300 * 3 / 600 = 18.
    // page_margin in placement.cpp uses the same formula for the rectangular band, so change both
    // together.
    int64_t t = int64_t{info.size} / 10 * resolution * 3 / 600;
    return static_cast<LONG>(std::max<int64_t>(t, 3));
}

std::array<POINT, 12> ellipse_points(LONG x, LONG y, LONG rx, LONG ry) {
    // For top point (100, 0) and both radii 100 the offset is 55.22847, so the first segment is
    // (44, 0), (0, 44), (0, 100).
    double kx = rx * kBezierCircle;
    double ky = ry * kBezierCircle;
    LONG midY = add(y, ry);
    LONG bottom = add(y, 2 * int64_t{ry});
    LONG left = add(x, -int64_t{rx});
    LONG right = add(x, rx);
    return {{
        {at(x, -kx), y},
        {left, at(midY, -ky)},
        {left, midY},
        {left, at(midY, ky)},
        {at(x, -kx), bottom},
        {x, bottom},
        {at(x, kx), bottom},
        {right, at(midY, ky)},
        {right, midY},
        {right, at(midY, -ky)},
        {at(x, kx), y},
        {x, y},
    }};
}

// Box mode ignores `pass`; page mode without one draws no frame. The corners in `state` must come
// from an earlier place call for the same record.
void draw_frame(HDC hdc, const WMK_INFO& info, const PlacementState& state, POINT origin, SIZE size,
                PageXor* pass) {
    if (info.frameStyle != kFrameRect && info.frameStyle != kFrameCircle) {
        return;
    }
    if (info.placeMode == kPlaceBox) {
        draw_box_frame(hdc, info, state, origin, size);
    } else if (pass != nullptr) {
        draw_page_frame(hdc, info, state, origin, size, *pass);
    }
}

}  // namespace wmk
