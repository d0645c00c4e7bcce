// Rasterisation without antialiasing: rectangles, filled and stroked figures
// and one-pixel lines, painted through a brush or pen and the ROP2 mode.
//
// Fills sample pixel centres: pixel (x, y) is inside when the point
// (x + 0.5, y + 0.5) is, so integer edges cover left and top but not right
// and bottom. Strokes are centred on the pixels their points name.
#pragma once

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

// The inside of the figures, every figure closed; winding or alternate.
void fill_geometry(Painter& painter, const Geometry& geometry, bool winding);

// The figures' lines: one pixel wide as GDI lines (each segment without its
// last pixel), wider with round ends and joins.
void stroke_geometry(Painter& painter, const Geometry& geometry, int width);

}  // namespace platform::gdi
