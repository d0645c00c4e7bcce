// The watermark record and the one drawing operation of libwmkdraw32.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

// `placeMode`: box mode places the watermark inside the box and clips to it;
// every other value is page mode.
inline constexpr BYTE kPlaceBox = 1;
// `drawFlags`: bit 7 selects the bitmap watermark; any other bit asks for
// opaque drawing (text: copy instead of AND; bitmap: copy unless exactly 0x80).
inline constexpr BYTE kDrawBitmap = 0x80;
// `frameStyle`.
inline constexpr BYTE kFrameNone = 0;
inline constexpr BYTE kFrameRect = 1;
inline constexpr BYTE kFrameCircle = 2;
inline constexpr BYTE kFrameOutline = 3;
// `fontStyle`.
inline constexpr BYTE kFontBold = 0x01;
inline constexpr BYTE kFontItalic = 0x02;

inline constexpr size_t kWmkTextBytes = 200;

// The watermark record as the library receives it (the bridge widens the
// 16-bit caller's form into this one).
#pragma pack(push, 1)
struct WMK_INFO {
    BYTE reserved0;
    BYTE placeMode;
    BYTE drawFlags;
    BYTE frameStyle;
    BYTE align;  // box mode: 0 centre, 1..3 top left/centre/right, 4..6 bottom
    BYTE anchor;
    int16_t angle;  // degrees, counter-clockwise
    BYTE reserved8[2];
    BYTE fontStyle;
    BYTE reserved11;
    WORD size;  // text: points; bitmap: percent
    BYTE gap14[2];
    COLORREF color;
    LONG boxX;
    LONG boxY;
    LONG boxWidth;
    LONG boxHeight;
    LOGFONTA font;
    CHAR text[kWmkTextBytes];  // text, or a bitmap file name; NUL-terminated when shorter
};
#pragma pack(pop)

static_assert(sizeof(WMK_INFO) == 296);
static_assert(offsetof(WMK_INFO, reserved0) == 0);
static_assert(offsetof(WMK_INFO, placeMode) == 1);
static_assert(offsetof(WMK_INFO, drawFlags) == 2);
static_assert(offsetof(WMK_INFO, frameStyle) == 3);
static_assert(offsetof(WMK_INFO, align) == 4);
static_assert(offsetof(WMK_INFO, anchor) == 5);
static_assert(offsetof(WMK_INFO, angle) == 6);
static_assert(offsetof(WMK_INFO, reserved8) == 8);
static_assert(offsetof(WMK_INFO, fontStyle) == 10);
static_assert(offsetof(WMK_INFO, reserved11) == 11);
static_assert(offsetof(WMK_INFO, size) == 12);
static_assert(offsetof(WMK_INFO, gap14) == 14);
static_assert(offsetof(WMK_INFO, color) == 16);
static_assert(offsetof(WMK_INFO, boxX) == 20);
static_assert(offsetof(WMK_INFO, boxY) == 24);
static_assert(offsetof(WMK_INFO, boxWidth) == 28);
static_assert(offsetof(WMK_INFO, boxHeight) == 32);
static_assert(offsetof(WMK_INFO, font) == 36);
static_assert(offsetof(WMK_INFO, text) == 96);

// Draws one watermark onto `hdc`. `resolution` counts only in its low 16
// bits: dots per inch for text, a scale in percent for a bitmap. Writes the
// drawn size as (height << 16) | (width & 0xFFFF) to *result, or 0 when
// nothing was drawn, and always returns 1. The record and *result belong to
// the caller; the device context's state is saved and restored around the
// drawing. Not re-entrant across threads (one call at a time).
extern "C" int32_t WINAPI WMK_Draw32(HDC hdc, const WMK_INFO* info, uint32_t resolution,
                                     int32_t* result);
