// Text glyph blits and text background fills.
#pragma once

#include <cstdint>

#include "dibops/dibops32.h"

// Paints paint's textColor where the glyph pixel at the same (x, y) is black.
void DmmTextBitBlt(const DmmBitmap* dest, const DmmBitmap* glyph, int16_t xFirst, int16_t xLast,
                   int16_t yFirst, int16_t yLast, const DmmDrawMode* paint,
                   const DmmDrawMode* drawMode);

// Writes drawMode's backColor to every pixel of rect.
void DmmTextBackFill(const DmmBitmap* bitmap, const DmmRect* rect, const DmmDrawMode* drawMode);
