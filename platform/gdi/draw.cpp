// Lines and shapes: drawn through the pen and brush, or added to an open path.
#include <algorithm>
#include <cmath>

#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Bezier handle length of a quarter ellipse, in radii.
constexpr double kQuarterArc = 0.5522847498;

Geometry::Pt pt(POINT p) {
    return {double(p.x), double(p.y)};
}

// Draws nothing, and reports nothing, when pen_painter yields no painter.
void stroke(DcObject& dc, const Target& target, const Geometry& g) {
    std::unique_ptr<Painter> pen;
    if (pen_painter(dc, target, &pen)) {
        stroke_geometry(*pen, g, dc.state.pen->width);
    }
}

// A shape's inside with the brush and its outline with the pen.
void fill_and_stroke(DcObject& dc, const Target& target, const Geometry& inside,
                     const Geometry& outline) {
    std::unique_ptr<Painter> brush, pen;
    brush_painter(dc, target, &brush);
    pen_painter(dc, target, &pen);
    // Calls the raster overload, which takes raw pointers; the painters stay owned here until it
    // returns. The fill rule comes from the DC: winding when fillMode is WINDING, otherwise the
    // other rule.
    fill_and_stroke(brush.get(), inside, dc.state.fillMode == WINDING, pen.get(), outline,
                    dc.state.pen->width);
}

// The DC when it can draw now (open path or a surface), else null.
std::shared_ptr<DcObject> drawing_dc(HDC hdc, Target* target) {
    // The shared pointer keeps the DC alive for the whole of the caller's drawing.
    auto dc = find_dc(hdc);
    if (!dc) {
        return nullptr;
    }
    // With an open path the target is left untouched and no surface is required, so callers must
    // take their path branch before they use the target.
    if (!dc->path.open()) {
        *target = target_of(*dc);
        if (target->surface.top == nullptr) {
            return nullptr;
        }
    }
    return dc;
}

// Four Bezier quarters of the ellipse in a box, from its top going left.
void ellipse_beziers(double l, double t, double r, double b, Geometry::Pt* start,
                     Geometry::Pt out[12]) {
    // For a box from 0 to 100 the centre and radii are 50 and the handles about 27.6 long, so the
    // first quarter leaves (50, 0) by way of (22.4, 0) and (0, 22.4) for (0, 50).
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    const double kx = rx * kQuarterArc, ky = ry * kQuarterArc;
    *start = {cx, t};
    // Each group of three is two handles and an end point, going left, bottom, right and top; the
    // last point equals the start.
    const Geometry::Pt pts[12] = {{cx - kx, t}, {l, cy - ky}, {l, cy},      {l, cy + ky},
                                  {cx - kx, b}, {cx, b},      {cx + kx, b}, {r, cy + ky},
                                  {r, cy},      {r, cy - ky}, {cx + kx, t}, {cx, t}};
    std::copy(pts, pts + 12, out);
}

// Box corners beyond the layer's drawing range stop at its edge, so that
// the one-short edges of Rectangle and Ellipse cannot overflow.
LONG box_edge(int v) {
    constexpr LONG kEdge = 1 << 28;
    return std::clamp<LONG>(v, -kEdge, kEdge);
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    auto dc = find_dc(hdc);
    if (!dc) {
        return FALSE;
    }
    // The old position has to be handed out before the next statement replaces it; null means the
    // caller does not want it.
    if (previous != nullptr) {
        *previous = dc->state.position;
    }
    dc->state.position = {x, y};
    // The path gets no coordinates here. Later line_to and bezier_to calls pass it the current
    // position as their starting point.
    if (dc->path.open()) {
        dc->path.move_to();
    }
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* position) {
    auto dc = find_dc(hdc);
    // Unlike in MoveToEx, a null pointer is a failure here, as the position is the only result.
    if (!dc || position == nullptr) {
        return FALSE;
    }
    *position = dc->state.position;
    return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
    Target target;
    auto dc = drawing_dc(hdc, &target);
    if (!dc || (points == nullptr && count != 0)) {
        return FALSE;
    }
    // An empty list succeeds without moving the position. It must leave here, because points[count
    // - 1] below would otherwise index with a wrapped count.
    if (count == 0) {
        return TRUE;
    }
    if (dc->path.open()) {
        // The position advances with every point, since line_to takes the start of each segment
        // from it.
        for (DWORD i = 0; i < count; ++i) {
            dc->path.line_to(dc->state.position, points[i]);
            dc->state.position = points[i];
        }
        return TRUE;
    }
    Geometry g;
    g.move(dc->state.position.x, dc->state.position.y);
    for (DWORD i = 0; i < count; ++i) {
        g.line(points[i].x, points[i].y);
    }
    stroke(*dc, target, g);
    // Set after stroking, so that the next call carries on from the last point.
    dc->state.position = points[count - 1];
    return TRUE;
}

// A one-point PolylineTo, which therefore shares its path handling, its failures and its update of
// the position.
BOOL LineTo(HDC hdc, int x, int y) {
    const POINT p{x, y};
    return PolylineTo(hdc, &p, 1);
}

BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count) {
    Target target;
    auto dc = drawing_dc(hdc, &target);
    // Each curve takes two handles and an end point, so 6 points make two curves and 7 are
    // refused.
    if (!dc || count % 3 != 0 || (points == nullptr && count != 0)) {
        return FALSE;
    }
    if (count == 0) {
        return TRUE;
    }
    if (dc->path.open()) {
        dc->path.bezier_to(dc->state.position, points, count);
    } else {
        Geometry g;
        g.move(dc->state.position.x, dc->state.position.y);
        for (DWORD i = 0; i < count; i += 3) {
            g.curve(pt(points[i]), pt(points[i + 1]), pt(points[i + 2]));
        }
        stroke(*dc, target, g);
    }
    // Both branches leave the position at the last end point; the path branch needs the old one as
    // its start until then.
    dc->state.position = points[count - 1];
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    Target target;
    auto dc = drawing_dc(hdc, &target);
    if (!dc) {
        return FALSE;
    }
    // Sorting the edges lets the caller name opposite corners in either order.
    const LONG l = box_edge(std::min(left, right)), r = box_edge(std::max(left, right));
    const LONG t = box_edge(std::min(top, bottom)), b = box_edge(std::max(top, bottom));
    // The pen runs through the outer pixels; the inside stops one short of
    // the right and bottom edges.
    const POINT corners[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
    if (dc->path.open()) {
        dc->path.closed_polygon(corners, 4);
        return TRUE;
    }
    Geometry outline;
    outline.move(l, t);
    for (int i = 1; i < 4; ++i) {
        outline.line(corners[i].x, corners[i].y);
    }
    outline.close();
    // A width of 0 counts as thin too. Null pens are kept apart because they leave no outline to
    // stay clear of.
    const bool thinPen = !dc->state.pen->null && dc->state.pen->width <= 1;
    if (thinPen || dc->state.pen->null) {
        // The inside keeps clear of a one-pixel outline.
        std::unique_ptr<Painter> brush;
        if (brush_painter(*dc, target, &brush)) {
            // For Rectangle(0, 0, 10, 10) the outline runs from 0 to 9. The brush gets {1, 1, 9,
            // 9} under a thin pen and {0, 0, 9, 9} under a null one.
            const LONG inset = thinPen ? 1 : 0;
            fill_rect(*brush, {l + inset, t + inset, r - 1, b - 1});
        }
        stroke(*dc, target, outline);
        return TRUE;
    }
    // A wide outline covers the edges of the inside; the brush takes what it leaves.
    fill_and_stroke(*dc, target, outline, outline);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    Target target;
    auto dc = drawing_dc(hdc, &target);
    if (!dc) {
        return FALSE;
    }
    // Doubles keep a centre that falls between pixels: edges 0 and 10 become 0 and 9, with the
    // centre at 4.5.
    const double l = box_edge(std::min(left, right)), r = box_edge(std::max(left, right)) - 1;
    const double t = box_edge(std::min(top, bottom)), b = box_edge(std::max(top, bottom)) - 1;
    Geometry::Pt start, quarters[12];
    ellipse_beziers(l, t, r, b, &start, quarters);
    Geometry g;
    g.move(start.x, start.y);
    for (int i = 0; i < 12; i += 3) {
        g.curve(quarters[i], quarters[i + 1], quarters[i + 2]);
    }
    g.close();
    // The path takes whole coordinates, so the curve points are rounded. The start's x is rounded
    // just like the last point's, and t is whole already, so the figure ends exactly where it
    // began.
    if (dc->path.open()) {
        POINT pts[12];
        for (int i = 0; i < 12; ++i) {
            pts[i] = {static_cast<LONG>(std::lround(quarters[i].x)),
                      static_cast<LONG>(std::lround(quarters[i].y))};
        }
        dc->path.closed_beziers({static_cast<LONG>(std::lround(start.x)), static_cast<LONG>(t)},
                                pts, 12);
        return TRUE;
    }
    fill_and_stroke(*dc, target, g, g);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    Target target;
    auto dc = drawing_dc(hdc, &target);
    // Two points are the least accepted. The test also stops negative counts before the cast to
    // size_t below.
    if (!dc || points == nullptr || count < 2) {
        return FALSE;
    }
    if (dc->path.open()) {
        dc->path.closed_polygon(points, static_cast<size_t>(count));
        return TRUE;
    }
    // The outline starts at the first point, not at the current position, and this function does
    // not assign that position either.
    Geometry g;
    g.move(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) {
        g.line(points[i].x, points[i].y);
    }
    g.close();
    fill_and_stroke(*dc, target, g, g);
    return TRUE;
}
