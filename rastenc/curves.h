// Ellipse and elliptic-arc conversion to cubic Bezier points, behind the
// exports Gl32Ellipse2Bezier and Gl32Arc2Bezier (contracts in rastenc32.h).
#pragma once

#include <cstdint>

#include "rastenc/rastenc32.h"

namespace rastenc {

int32_t ellipse_to_bezier(const Rect16* rect, Point16* points, Point16* centre);
int32_t arc_to_bezier(const ArcRecord16* arc, Point16* points, Point16* centre);

}  // namespace rastenc
