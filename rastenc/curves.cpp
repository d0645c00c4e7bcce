// Ellipse and elliptic-arc conversion to cubic Bezier points.
//
// Values are computed in a frame centred on the rectangle with the y axis
// pointing up, so both curves run counterclockwise on a y-down surface.
// Operands are single precision; products, sums and quotients are formed in
// double and whatever is kept (points, control points, scaled vectors) is
// rounded back to single precision.
#include <cmath>
#include <cstdint>

#include "rastenc/curves.h"

namespace rastenc {
namespace {

// One unit in the last place below single-precision 4/3 * (sqrt(2) - 1).
constexpr float kKappa = 0.5522847f;

struct FramePoint {
    float x, y;
};

struct Frame {
    float cx, cy, rx, ry;
};

Frame frame_of(const Rect16& rect) {
    Frame frame{};
    frame.cx = static_cast<float>((rect.left + rect.right) * 0.5);
    frame.cy = static_cast<float>((rect.top + rect.bottom) * 0.5);
    frame.rx = static_cast<float>((rect.right - rect.left) * 0.5);
    frame.ry = static_cast<float>((rect.bottom - rect.top) * 0.5);
    // A zero radius would make the arc's y scale divide by zero.
    if (frame.rx == 0.0f) {
        frame.rx = 0.5f;
    }
    if (frame.ry == 0.0f) {
        frame.ry = 0.5f;
    }
    return frame;
}

// Truncation toward zero kept to 16 bits, as the point record stores it.
// Values too large (or not numbers, from a degenerate arc) are pinned to
// the 32-bit range first, so no conversion is undefined.
int16_t to_coordinate(double value) {
    if (!(value > -2147483648.0)) {
        value = std::isnan(value) ? 0.0 : -2147483648.0;
    } else if (value > 2147483647.0) {
        value = 2147483647.0;
    }
    return static_cast<int16_t>(static_cast<uint32_t>(static_cast<int32_t>(value)));
}

void write_centre(const Frame& frame, Point16* centre) {
    if (centre != nullptr) {
        *centre = {to_coordinate(frame.cx), to_coordinate(frame.cy)};
    }
}

// Position code of a vector: 0 centre, 8 / 2 / 4 / 6 the 0 / 90 / 180 / 270
// degree axes, odd codes the open quadrants counterclockwise from 1.
int position_code(FramePoint v) {
    if (v.x == 0.0f && v.y == 0.0f) {
        return 0;
    }
    if (v.y == 0.0f) {
        return v.x > 0.0f ? 8 : 4;
    }
    if (v.x == 0.0f) {
        return v.y > 0.0f ? 2 : 6;
    }
    if (v.y > 0.0f) {
        return v.x > 0.0f ? 1 : 3;
    }
    return v.x < 0.0f ? 5 : 7;
}

}  // namespace

int32_t ellipse_to_bezier(const Rect16* rect, Point16* points, Point16* centre) {
    const Frame f = frame_of(*rect);
    const FramePoint quadrant[5] = {
        {f.rx, 0.0f}, {0.0f, f.ry}, {-f.rx, 0.0f}, {0.0f, -f.ry}, {f.rx, 0.0f}};
    auto put = [&](FramePoint p) {
        *points++ = {to_coordinate(static_cast<double>(f.cx) + p.x),
                     to_coordinate(static_cast<double>(f.cy) - p.y)};
    };
    auto scaled = [](float v) { return static_cast<float>(static_cast<double>(kKappa) * v); };
    put(quadrant[0]);
    for (int k = 1; k <= 4; ++k) {
        const FramePoint from = quadrant[k - 1], to = quadrant[k];
        // Each quadrant point has one zero coordinate; it takes kappa times
        // the same coordinate of the neighbouring quadrant point.
        const FramePoint first =
            from.x == 0.0f ? FramePoint{scaled(to.x), from.y} : FramePoint{from.x, scaled(to.y)};
        const FramePoint second =
            to.x == 0.0f ? FramePoint{scaled(from.x), to.y} : FramePoint{to.x, scaled(from.y)};
        put(first);
        put(second);
        put(to);
    }
    write_centre(f, centre);
    return 13;
}

namespace {

// Point on the circle of radius r in the direction of `angle`: the cosine
// takes the full-precision angle, the sine its single-precision rounding.
FramePoint on_circle(float r, double angle) {
    const double single = static_cast<float>(angle);
    return {static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(single))};
}

// Control points of a counterclockwise arc of at most 90 degrees on the
// circle of radius r, placing the curve's midpoint on the arc's midpoint.
void control_points(FramePoint p1, FramePoint p2, float r, FramePoint& c1, FramePoint& c2) {
    const double sx = static_cast<double>(p1.x) + p2.x, sy = static_cast<double>(p1.y) + p2.y;
    const double length = std::sqrt(sx * sx + sy * sy);
    const double a = 0.375 * (static_cast<double>(p1.y) - p2.y);
    const double b = 0.375 * (static_cast<double>(p2.x) - p1.x);
    double k = 0.0;
    // Coinciding points (a degenerate piece) keep their control points on
    // the end points instead of dividing by zero.
    if (std::fabs(b) > std::fabs(a)) {
        k = sy * (r / length - 0.5) / b;
    } else if (a != 0.0) {
        k = sx * (r / length - 0.5) / a;
    }
    c1 = {static_cast<float>(p1.x + k * p1.y), static_cast<float>(p1.y - k * p1.x)};
    c2 = {static_cast<float>(p2.x - k * p2.y), static_cast<float>(p2.y + k * p2.x)};
}

}  // namespace

int32_t arc_to_bezier(const ArcRecord16* arc, Point16* points, Point16* centre) {
    const Frame f = frame_of(arc->box);
    const FramePoint dS = {
        static_cast<float>(arc->start.x - static_cast<double>(f.cx)),
        static_cast<float>((f.cy - arc->start.y) * static_cast<double>(f.rx) / f.ry)};
    const FramePoint dE = {
        static_cast<float>(arc->end.x - static_cast<double>(f.cx)),
        static_cast<float>((f.cy - arc->end.y) * static_cast<double>(f.rx) / f.ry)};
    const int cS = position_code(dS);
    int cE = position_code(dE);
    if (cS == 0 || cE == 0) {
        return 0;
    }
    const double aS = std::atan2(static_cast<double>(dS.y), static_cast<double>(dS.x));
    const double aE = std::atan2(static_cast<double>(dE.y), static_cast<double>(dE.x));
    const FramePoint start = on_circle(f.rx, aS), end = on_circle(f.rx, aE);

    FramePoint arcPoints[6];
    int count = 0;
    if (cS == cE && static_cast<float>(aS) < static_cast<float>(aE)) {
        arcPoints[count++] = start;
    } else {
        if (cE <= cS) {
            cE += 8;
        }
        if ((cS & 1) != 0) {
            arcPoints[count++] = start;
        }
        const FramePoint axis[4] = {{f.rx, 0.0f}, {0.0f, f.rx}, {-f.rx, 0.0f}, {0.0f, -f.rx}};
        for (int k = cS + (cS & 1); k < cE; k += 2) {
            arcPoints[count++] = axis[(k / 2) % 4];
        }
    }
    arcPoints[count++] = end;

    auto put = [&](FramePoint p) {
        *points++ = {to_coordinate(static_cast<double>(f.cx) + p.x),
                     to_coordinate(f.cy - static_cast<double>(p.y) * f.ry / f.rx)};
    };
    put(arcPoints[0]);
    for (int i = 1; i < count; ++i) {
        FramePoint c1{}, c2{};
        control_points(arcPoints[i - 1], arcPoints[i], f.rx, c1, c2);
        put(c1);
        put(c2);
        put(arcPoints[i]);
    }
    write_centre(f, centre);
    return 3 * count - 2;
}

}  // namespace rastenc
