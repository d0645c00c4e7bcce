// Rasterisation without antialiasing: rectangles, filled and stroked figures
// and one-pixel lines, painted through a brush or pen and the ROP2 mode.
//
// The points of drawing calls and paths name pixels: pixel (x, y) is the
// point (x, y). Strokes are centred on those points, and fills take the
// pixels whose points are inside (a point on an edge counts at the left and
// top of a figure, not at the right and bottom), so that integer rectangles
// cover their left and top edges but not their right and bottom ones.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/path.h"

namespace platform::gdi {

// Paints horizontal spans of a target with a solid colour or a pattern
// anchored at the origin, combined with the destination by a ROP2 mode.
class Painter {
public:
    Painter(const Target& target, int rop2, COLORREF color);
    Painter(const Target& target, int rop2, const BrushObject& pattern, COLORREF textColor,
            COLORREF bkColor);

    // Pixels [x0, x1) of row y, cut to the clip rectangle.
    void span(int y, int x0, int x1);
    const RECT& clip() const { return target_.clip; }

private:
    Target target_;
    int rop2_;
    // Pens whose rows repeat every 8 pixels keep 24 pixels a row and combine
    // from registers; others keep a pen byte for every x of the surface.
    bool periodic_ = false;
    int periodY_ = 1;
    size_t rowBytes_ = 0;
    std::vector<uint8_t> rows_;  // periodY_ rows of rowBytes_ pen bytes
};

// The painter of the DC's brush or pen; false for the null brush or pen, or
// when the DC has no surface to draw on.
bool brush_painter(const DcObject& dc, const Target& target, std::unique_ptr<Painter>* out);
bool pen_painter(const DcObject& dc, const Target& target, std::unique_ptr<Painter>* out);

// Pixels [left, right) x [top, bottom).
void fill_rect(Painter& painter, const RECT& rect);

// Where a fill's figures sit on the pixel grid.
enum class Grid : uint8_t {
    Points,   // drawing calls and paths, as above
    Squares,  // glyph outlines: pixel (x, y) is the unit square at (x, y), in when its centre is
};

// The inside of the figures, every figure closed; winding or alternate.
void fill_geometry(Painter& painter, const Geometry& geometry, bool winding, Grid grid);

// The figures' lines: one pixel wide as GDI lines (each segment without its
// last pixel), wider with round ends and joins.
void stroke_geometry(Painter& painter, const Geometry& geometry, int width);

// A filled and outlined shape of one drawing call, with either painter null
// for the null brush or pen. A wide pen's outline is one area that takes the
// pen once in each of its pixels, and the brush takes each pixel of the
// inside that the outline leaves once, so that every pixel gets the ROP2
// mode once; a one-pixel outline is drawn over the fill as lines are.
void fill_and_stroke(Painter* brush, const Geometry& inside, bool winding, Painter* pen,
                     const Geometry& outline, int width);

}  // namespace platform::gdi
