// Frames around a text watermark: thin pen outlines in box mode, screened or
// solid bands (rectangular or circular rings) in page mode.
#pragma once

#include <array>

#include "wmkdraw/page_passes.h"
#include "wmkdraw/placement.h"

namespace wmk {

// Draws the frame `info.frameStyle` asks for with frame origin `origin` and
// size `size`; styles other than rectangle and circle draw nothing. Page-mode
// rings blend through `pass`, which the caller made and finishes.
void draw_frame(HDC hdc, const WMK_INFO& info, const PlacementState& state, POINT origin, SIZE size,
                PageXor* pass);

// Pen width of a box-mode frame: size / 30 / 10, at least 1.
int frame_pen_width(const WMK_INFO& info);

// Ring thickness of a page-mode circle frame: size/10 points at the
// resolution, at least 3.
LONG ring_thickness(const WMK_INFO& info, uint16_t resolution);

// The four Bezier segments (12 points) of an ellipse that starts at its top
// point (x, y) and runs to the left first.
std::array<POINT, 12> ellipse_points(LONG x, LONG y, LONG rx, LONG ry);

}  // namespace wmk
