// Fills and wide strokes through cairo's masks, one-pixel lines, and the
// span painter that combines pen bytes with the destination.
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/masks.h"
#include "platform/gdi/rop2.h"

namespace platform::gdi {
namespace {

// Rectangles that do not meet give right < left or bottom < top. The result is not normalised, so
// users must treat such a rectangle as empty, as the loop in fill_rect and the check in span do.
RECT intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Bounds of the points (controls included, which bound the curves), widened
// by `margin`, as whole pixels within the clip.
RECT bounds(const Geometry& g, double margin, const RECT& clip) {
    // Needs at least one point; the callers test empty() first.
    double x0 = g.points[0].x, y0 = g.points[0].y, x1 = x0, y1 = y0;
    for (const auto& p : g.points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Clamped into the clip before converting, so that no value overflows.
    auto whole = [](double v, LONG low, LONG high, bool up) {
        // Low edges round down and high edges round up, so the half-open box covers each touched
        // pixel: x from 2.5 to 7.2 with margin 1 gives 1 to 9. A figure wholly beyond one side of
        // the clip has both edges clamped to the same value, which makes the box empty.
        const double c = std::clamp(up ? std::ceil(v) : std::floor(v), double(low), double(high));
        return static_cast<LONG>(c);
    };
    return {whole(x0 - margin, clip.left, clip.right, false),
            whole(y0 - margin, clip.top, clip.bottom, false),
            whole(x1 + margin, clip.left, clip.right, true),
            whole(y1 + margin, clip.top, clip.bottom, true)};
}

void add_path(cairo_t* cr, const Geometry& g) {
    // Index of the next unused point. Move and Line take one, Curve three and Close none, so ops
    // and points must agree or this runs past the end.
    size_t k = 0;
    for (Geometry::Op op : g.ops) {
        switch (op) {
            case Geometry::Op::Move:
                cairo_move_to(cr, g.points[k].x, g.points[k].y);
                ++k;
                break;
            case Geometry::Op::Line:
                cairo_line_to(cr, g.points[k].x, g.points[k].y);
                ++k;
                break;
            case Geometry::Op::Curve:
                cairo_curve_to(cr, g.points[k].x, g.points[k].y, g.points[k + 1].x,
                               g.points[k + 1].y, g.points[k + 2].x, g.points[k + 2].y);
                k += 3;
                break;
            case Geometry::Op::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

// Pixels of a GDI line from a to b, without b: one per step along the
// major axis, the minor coordinate rounded from the exact line. Only the
// steps inside the clip are walked.
void line_pixels(Painter& painter, POINT a, POINT b) {
    // Exact diagonals count as x-major. The differences are taken in 64 bits so that distant ends
    // cannot overflow.
    const bool xMajor = std::llabs(int64_t{b.x} - a.x) >= std::llabs(int64_t{b.y} - a.y);
    const int64_t a0 = xMajor ? a.x : a.y, a1 = xMajor ? a.y : a.x;
    const int64_t b0 = xMajor ? b.x : b.y, b1 = xMajor ? b.y : b.x;
    const int64_t major = std::llabs(b0 - a0), minor = std::llabs(b1 - a1);
    const int64_t s0 = b0 >= a0 ? 1 : -1, s1 = b1 >= a1 ? 1 : -1;
    const RECT& c = painter.clip();
    const int64_t lo = xMajor ? c.left : c.top, hi = xMajor ? c.right : c.bottom;
    int64_t k0 = 0, k1 = major;
    // Step k lies at a0 + s0 * k, and the range is cut to the steps inside [lo, hi). Going up from
    // -100 with a clip of 0 to 50, only k = 100 to 149 are walked.
    if (s0 > 0) {
        k0 = std::max<int64_t>(k0, lo - a0);
        k1 = std::min<int64_t>(k1, hi - a0);
    } else {
        // Going down, a0 - k must be below hi and at least lo. Both bounds move by one because hi
        // is excluded and lo is included.
        k0 = std::max<int64_t>(k0, a0 - hi + 1);
        k1 = std::min<int64_t>(k1, a0 - lo + 1);
    }
    // A line of no length has major = 0, so the loop never runs and the division by 2 * major is
    // not reached.
    for (int64_t k = k0; k < k1; ++k) {
        const int64_t m = a0 + s0 * k;
        // Integer rounding to the nearest pixel, halves going towards b. From (0,0) to (4,2) the
        // pixels are (0,0), (1,1), (2,1) and (3,2). Drawn the other way the halves fall to the
        // other side, so the two directions can differ.
        const int64_t n = a1 + s1 * ((2 * k * minor + major) / (2 * major));
        const int64_t x = xMajor ? m : n, y = xMajor ? n : m;
        // Only the major axis was cut to the clip, so the minor coordinate still needs its test.
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
            painter.span(static_cast<int>(y), static_cast<int>(x), static_cast<int>(x) + 1);
        }
    }
}

// GDI coordinates are 28-bit; beyond that lines are cut there, which keeps
// the arithmetic of a step within 64 bits.
constexpr double kCoordinateLimit = 1 << 27;

POINT rounded(Geometry::Pt p) {
    // Clamping before lround keeps the value within LONG. It also holds 2 * k * minor in
    // line_pixels to about 2^57.
    return {static_cast<LONG>(std::lround(std::clamp(p.x, -kCoordinateLimit, kCoordinateLimit))),
            static_cast<LONG>(std::lround(std::clamp(p.y, -kCoordinateLimit, kCoordinateLimit)))};
}

// Cubic Bezier as line segments, fine enough that no pixel is skipped.
void flatten(std::vector<POINT>& out, Geometry::Pt p0, Geometry::Pt p1, Geometry::Pt p2,
             Geometry::Pt p3) {
    // The control polygon is never shorter than the curve, so its length is an upper bound for
    // choosing the number of segments.
    const double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                       std::hypot(p3.x - p2.x, p3.y - p2.y);
    // One segment for about 2 pixels of length: a length of 9 gives 5. At least one is made, so
    // the end point is always added, and 4096 caps the work.
    const int n = static_cast<int>(std::clamp(std::ceil(len / 2.0), 1.0, 4096.0));
    // Starts at 1 because the caller's list already ends with the curve's first point. At i = n, t
    // is 1 and the result is p3 itself.
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(rounded({a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                               a * p0.y + b * p1.y + c * p2.y + d * p3.y}));
    }
}

void thin_stroke(Painter& painter, const Geometry& g) {
    std::vector<POINT> line;
    size_t k = 0;
    POINT start{0, 0};
    Geometry::Pt last{0, 0};
    // Draws the collected polyline and empties it. Each segment leaves out its end pixel and the
    // next one paints it, so joints are not painted twice, which would show with a mode such as
    // XOR. The last pixel of an open figure stays unpainted.
    auto draw = [&] {
        for (size_t i = 1; i < line.size(); ++i) {
            line_pixels(painter, line[i - 1], line[i]);
        }
        line.clear();
    };
    for (Geometry::Op op : g.ops) {
        switch (op) {
            case Geometry::Op::Move:
                draw();
                last = g.points[k++];
                start = rounded(last);
                line.push_back(start);
                break;
            case Geometry::Op::Line:
                last = g.points[k++];
                line.push_back(rounded(last));
                break;
            case Geometry::Op::Curve:
                // The curve starts from the unrounded `last`, so rounding does not shift its
                // shape.
                flatten(line, last, g.points[k], g.points[k + 1], g.points[k + 2]);
                last = g.points[k + 2];
                k += 3;
                break;
            case Geometry::Op::Close:
                // The segment back to the start paints the pixel that an open figure would leave
                // out. The start is then queued again, so that a Line coming after Close without a
                // Move continues from there; left alone, a single point draws nothing.
                line.push_back(start);
                draw();
                line.push_back(start);
                last = {double(start.x), double(start.y)};
                break;
        }
    }
    // The last open figure has no Move after it to draw it.
    draw();
}

// Fills of figures whose points name pixels sample those points: the
// figure moves by half a pixel onto cairo's pixel centres, as strokes do.
void add_fill(cairo_t* cr, const Geometry& g, bool winding, Grid grid) {
    if (grid == Grid::Points) {
        // Point (3, 4) becomes (3.5, 4.5), the centre of pixel (3, 4).
        cairo_translate(cr, 0.5, 0.5);
    }
    add_path(cr, g);
    cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
}

void add_wide_stroke(cairo_t* cr, const Geometry& g, int width) {
    // The same half-pixel shift as in add_fill, so a pen and a brush on the same points line up.
    cairo_translate(cr, 0.5, 0.5);
    add_path(cr, g);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// How far a wide stroke's pixels reach beyond its points.
double stroke_margin(int width) {
    // Half the pen's width lies on each side of the line; the rest leaves room for the half-pixel
    // shift and rounding. A width of 5 gives 4.5.
    return width / 2.0 + 2.0;
}

// Pixels a periodic pen row holds: a phase of up to 7 pixels into the
// 8-pixel period, then the 16 pixels (48 bytes) the periodic combine repeats.
constexpr int kPeriodicPixels = 24;

void put_color(uint8_t* px, COLORREF c) {
    // The surface stores blue first, while a COLORREF has red in its low byte.
    px[0] = GetBValue(c);
    px[1] = GetGValue(c);
    px[2] = GetRValue(c);
}

}  // namespace

Painter::Painter(const Target& target, int rop2, COLORREF color)
    : target_(target), rop2_(rop2), periodic_(true) {
    rowBytes_ = kPeriodicPixels * 3;
    rows_.resize(rowBytes_);
    for (int x = 0; x < kPeriodicPixels; ++x) {
        put_color(rows_.data() + 3 * x, color);
    }
}

Painter::Painter(const Target& target, int rop2, const BrushObject& pattern, COLORREF textColor,
                 COLORREF bkColor)
    : target_(target),
      rop2_(rop2),
      periodic_(8 % pattern.patternWidth == 0),
      periodY_(pattern.patternHeight) {
    // Pattern widths 1, 2, 4 and 8 divide the 8-pixel period and share the short row. Others, such
    // as 3, do not repeat within it and get a row as wide as the surface.
    const int pixels = periodic_ ? kPeriodicPixels : target.surface.width;
    rowBytes_ = static_cast<size_t>(pixels) * 3;
    rows_.resize(rowBytes_ * static_cast<size_t>(periodY_));
    // Indexed by the pattern bit: 0 takes the text colour, 1 the background colour. Both are fixed
    // when the painter is made, so later changes in the DC do not affect it.
    const COLORREF colors[2] = {textColor, bkColor};
    for (int r = 0; r < periodY_; ++r) {
        uint8_t* row = rows_.data() + rowBytes_ * static_cast<size_t>(r);
        const uint8_t* bits =
            pattern.pattern.data() + static_cast<size_t>(r) * pattern.patternWidth;
        for (int x = 0; x < pixels; ++x) {
            put_color(row + 3 * x, colors[bits[x % pattern.patternWidth]]);
        }
    }
}

void Painter::span(int y, int x0, int x1) {
    const RECT& c = target_.clip;
    if (y < c.top || y >= c.bottom) {
        return;
    }
    // Clipping comes before the casts below, which need x0 >= 0, and keeps the writes inside the
    // surface.
    x0 = std::max<int>(x0, c.left);
    x1 = std::min<int>(x1, c.right);
    if (x0 >= x1) {
        return;
    }
    const size_t offset = static_cast<size_t>(x0) * 3;
    const size_t bytes = static_cast<size_t>(x1 - x0) * 3;
    // Rows are chosen by the surface y, not by the top of the figure, so patterns in neighbouring
    // figures join without a seam.
    const uint8_t* row = rows_.data() + rowBytes_ * static_cast<size_t>(y % periodY_);
    uint8_t* dst = target_.surface.row(y) + offset;
    if (periodic_) {
        // The phase keeps the pattern fixed to the surface's left edge. For x0 = 13 it is 5, so
        // pixels 5 to 20 of the 24 are used.
        rop2_combine_periodic(rop2_, dst, row + static_cast<size_t>(x0 % 8) * 3, bytes);
    } else {
        // Here the row is as long as the surface, so source and target share one offset.
        rop2_combine(rop2_, dst, row + offset, bytes);
    }
}

bool brush_painter(const DcObject& dc, const Target& target, std::unique_ptr<Painter>* out) {
    const BrushObject* brush = dc.state.brush.get();
    // On false *out is left alone, so a caller that starts with a null pointer can test that
    // instead of the result.
    if (target.empty() || brush == nullptr || brush->style == BrushObject::Style::Null) {
        return false;
    }
    if (brush->style == BrushObject::Style::Pattern) {
        *out = std::make_unique<Painter>(target, dc.state.rop2, *brush, dc.state.textColor,
                                         dc.state.bkColor);
    } else {
        *out = std::make_unique<Painter>(target, dc.state.rop2, brush->color);
    }
    return true;
}

bool pen_painter(const DcObject& dc, const Target& target, std::unique_ptr<Painter>* out) {
    const PenObject* pen = dc.state.pen.get();
    // The same contract as brush_painter. The width is not part of the painter; stroking calls
    // receive it separately.
    if (target.empty() || pen == nullptr || pen->null) {
        return false;
    }
    *out = std::make_unique<Painter>(target, dc.state.rop2, pen->color);
    return true;
}

void fill_rect(Painter& painter, const RECT& rect) {
    const RECT r = intersect(rect, painter.clip());
    for (LONG y = r.top; y < r.bottom; ++y) {
        painter.span(y, r.left, r.right);
    }
}

void fill_geometry(Painter& painter, const Geometry& geometry, bool winding, Grid grid) {
    if (geometry.empty()) {
        return;
    }
    // The margin of 1 covers the half-pixel shift of Grid::Points. If the box is empty,
    // paint_masks makes no tile.
    paint_masks(bounds(geometry, 1.0, painter.clip()),
                {{&painter, [&](cairo_t* cr) { add_fill(cr, geometry, winding, grid); }}});
}

void stroke_geometry(Painter& painter, const Geometry& geometry, int width) {
    if (geometry.empty()) {
        return;
    }
    // Thin lines follow line_pixels' own stepping rule instead of a cairo mask.
    if (width <= 1) {
        thin_stroke(painter, geometry);
        return;
    }
    paint_masks(bounds(geometry, stroke_margin(width), painter.clip()),
                {{&painter, [&](cairo_t* cr) { add_wide_stroke(cr, geometry, width); }}});
}

void fill_and_stroke(Painter* brush, const Geometry& inside, bool winding, Painter* pen,
                     const Geometry& outline, int width) {
    // Without both painters, a wide pen and two non-empty geometries there is nothing to share
    // out. The fill then goes first and a thin line is drawn over it, combining with the filled
    // pixels under the raster operation.
    if (brush == nullptr || pen == nullptr || width <= 1 || outline.empty() || inside.empty()) {
        if (brush != nullptr) {
            fill_geometry(*brush, inside, winding, Grid::Points);
        }
        if (pen != nullptr) {
            stroke_geometry(*pen, outline, width);
        }
        return;
    }
    const RECT a = bounds(inside, 1.0, brush->clip());
    const RECT b = bounds(outline, stroke_margin(width), pen->clip());
    // One box must hold both figures, since the layers share pixels only within the same tile.
    const RECT box{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
    // The pen is listed first, so it claims the whole border and the brush gets only what is left
    // inside. In the other order the fill would take the inner half of the stroke. As no pixel is
    // combined twice, an XOR mode does not cancel itself where the two overlap.
    paint_masks(box, {{pen, [&](cairo_t* cr) { add_wide_stroke(cr, outline, width); }},
                      {brush, [&](cairo_t* cr) { add_fill(cr, inside, winding, Grid::Points); }}});
}

}  // namespace platform::gdi
