/* The watermark record and the one drawing operation of libwmkdraw32.
 * C99 and C++ alike; installed as <ksv/wmkdraw32.h>. */
#ifndef KSV_WMKDRAW32_H
#define KSV_WMKDRAW32_H

#include <stdint.h>

#include "ksv/layout.h"
#include "ksv/winapi.h"

/* A device context: the system's handle on Windows, a 32-bit handle of the
 * platform layer's GDI elsewhere. */
#if defined(_WIN32)
#include <windows.h>
typedef HDC WMK_HDC;
#else
typedef uint32_t WMK_HDC;
#endif

/* `placeMode`: box mode places the watermark inside the box and clips to it;
 * every other value is page mode. */
#define WMK_PLACE_BOX 1u
/* `drawFlags`: bit 7 selects the bitmap watermark; any other bit asks for
 * opaque drawing (text: copy instead of AND; bitmap: copy unless exactly 0x80). */
#define WMK_DRAW_BITMAP 0x80u
/* `frameStyle`. */
#define WMK_FRAME_NONE 0u
#define WMK_FRAME_RECT 1u
#define WMK_FRAME_CIRCLE 2u
#define WMK_FRAME_OUTLINE 3u
/* `fontStyle`. */
#define WMK_FONT_BOLD 0x01u
#define WMK_FONT_ITALIC 0x02u

#define WMK_TEXT_BYTES 200u
#define WMK_FACE_BYTES 32u

#pragma pack(push, 1)

/* The font description, byte for byte the system's logical font record. */
typedef struct WMK_LOGFONT {
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight;
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char lfFaceName[WMK_FACE_BYTES];
} WMK_LOGFONT;

/* The watermark record as the library receives it (the bridge widens the
 * 16-bit caller's form into this one). */
typedef struct WMK_INFO {
    uint8_t reserved0;
    uint8_t placeMode;
    uint8_t drawFlags;
    uint8_t frameStyle;
    uint8_t align; /* box mode: 0 centre, 1..3 top left/centre/right, 4..6 bottom */
    uint8_t anchor;
    int16_t angle; /* degrees, counter-clockwise */
    uint8_t reserved8[2];
    uint8_t fontStyle;
    uint8_t reserved11;
    uint16_t size; /* text: points; bitmap: percent */
    uint8_t gap14[2];
    uint32_t color; /* 0x00BBGGRR */
    int32_t boxX;
    int32_t boxY;
    int32_t boxWidth;
    int32_t boxHeight;
    WMK_LOGFONT font;
    char text[WMK_TEXT_BYTES]; /* text, or a bitmap file name; NUL-terminated when shorter */
} WMK_INFO;

#pragma pack(pop)

KSV_ASSERT_SIZE(WMK_LOGFONT, 60);
KSV_ASSERT_OFFSET(WMK_LOGFONT, lfWeight, 16);
KSV_ASSERT_OFFSET(WMK_LOGFONT, lfItalic, 20);
KSV_ASSERT_OFFSET(WMK_LOGFONT, lfPitchAndFamily, 27);
KSV_ASSERT_OFFSET(WMK_LOGFONT, lfFaceName, 28);
KSV_ASSERT_SIZE(WMK_INFO, 296);
KSV_ASSERT_OFFSET(WMK_INFO, reserved0, 0);
KSV_ASSERT_OFFSET(WMK_INFO, placeMode, 1);
KSV_ASSERT_OFFSET(WMK_INFO, drawFlags, 2);
KSV_ASSERT_OFFSET(WMK_INFO, frameStyle, 3);
KSV_ASSERT_OFFSET(WMK_INFO, align, 4);
KSV_ASSERT_OFFSET(WMK_INFO, anchor, 5);
KSV_ASSERT_OFFSET(WMK_INFO, angle, 6);
KSV_ASSERT_OFFSET(WMK_INFO, reserved8, 8);
KSV_ASSERT_OFFSET(WMK_INFO, fontStyle, 10);
KSV_ASSERT_OFFSET(WMK_INFO, reserved11, 11);
KSV_ASSERT_OFFSET(WMK_INFO, size, 12);
KSV_ASSERT_OFFSET(WMK_INFO, gap14, 14);
KSV_ASSERT_OFFSET(WMK_INFO, color, 16);
KSV_ASSERT_OFFSET(WMK_INFO, boxX, 20);
KSV_ASSERT_OFFSET(WMK_INFO, boxY, 24);
KSV_ASSERT_OFFSET(WMK_INFO, boxWidth, 28);
KSV_ASSERT_OFFSET(WMK_INFO, boxHeight, 32);
KSV_ASSERT_OFFSET(WMK_INFO, font, 36);
KSV_ASSERT_OFFSET(WMK_INFO, text, 96);

#ifdef __cplusplus
/* The same values under the names the library's own code uses. */
constexpr uint8_t kPlaceBox = WMK_PLACE_BOX;
constexpr uint8_t kDrawBitmap = WMK_DRAW_BITMAP;
constexpr uint8_t kFrameNone = WMK_FRAME_NONE;
constexpr uint8_t kFrameRect = WMK_FRAME_RECT;
constexpr uint8_t kFrameCircle = WMK_FRAME_CIRCLE;
constexpr uint8_t kFrameOutline = WMK_FRAME_OUTLINE;
constexpr uint8_t kFontBold = WMK_FONT_BOLD;
constexpr uint8_t kFontItalic = WMK_FONT_ITALIC;
constexpr unsigned kWmkTextBytes = WMK_TEXT_BYTES;

extern "C" {
#endif

/* Draws one watermark onto the device context `hdc` (a handle of the
 * platform layer's GDI). `resolution` counts only in its low 16 bits: dots
 * per inch for text, a scale in percent for a bitmap. Writes the drawn size
 * as (height << 16) | (width & 0xFFFF) to *result, or 0 when nothing was
 * drawn, and always returns 1. The record and *result belong to the caller;
 * the device context's state is saved and restored around the drawing. Not
 * re-entrant across threads (one call at a time). */
int32_t KSV_WINAPI WMK_Draw32(WMK_HDC hdc, const WMK_INFO* info, uint32_t resolution,
                              int32_t* result);

#ifdef __cplusplus
}
#endif

#endif
