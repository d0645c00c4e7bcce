/* The records and the six exported operations of the DIB raster library.
 * C99 and C++ alike; installed as <ksv/dibops32.h>.
 *
 * Every record and buffer belongs to the caller; no operation writes into its
 * argument records. DmmBitmap, DmmBrush and DmmPen are the bridge's aligned
 * copies (native pointers); the other records keep their byte-packed 16-bit
 * layout because the bridge only maps their pointers. */
#ifndef KSV_DIBOPS32_H
#define KSV_DIBOPS32_H

#include <stdint.h>

#include "ksv/layout.h"
#include "ksv/winapi.h"

typedef struct DmmRgb {
    uint8_t red, green, blue;
} DmmRgb;

typedef struct DmmBitmap {
    int16_t type;
    uint16_t width;      /* pixels */
    uint16_t height;     /* scan lines */
    uint16_t widthBytes; /* bytes of one plane row */
    uint8_t planes;
    uint8_t bitsPixel;
    uint8_t* bits; /* first byte of scan line 0 */
    uint32_t reserved1;
    void* reserved2;
    int16_t segmentFlag; /* non-zero: rows lie in 64 KB segments */
    int16_t scansPerSegment;
    uint32_t reserved3;
    uint16_t reserved4;
} DmmBitmap;

typedef struct DmmBrush {
    int16_t style; /* 0 solid, 1 hollow, 2 hatched, 3 pattern */
    uint8_t reserved1[4];
    DmmRgb color;
    uint8_t reserved2;
    DmmRgb backColor; /* clear bits of a hatched brush */
    uint8_t reserved3[5];
    const uint8_t* pattern; /* 32 rows of 4 bytes, most significant bit leftmost */
} DmmBrush;

typedef struct DmmPen {
    int16_t style; /* 0 solid, anything else styled */
    uint8_t reserved1[8];
    uint32_t reserved2;
    uint32_t styleMask; /* column x is on when bit 31 - (x mod 32) is set */
    DmmRgb color;
    uint8_t reserved3;
} DmmPen;

#pragma pack(push, 1)
typedef struct DmmColor {
    uint8_t red, green, blue;
    uint8_t reserved;
} DmmColor;

typedef struct DmmDrawMode {
    int16_t rop2;     /* 1..16 */
    int16_t backMode; /* 2 opaque, anything else transparent */
    DmmColor backColor;
    DmmColor textColor;
} DmmDrawMode;

typedef struct DmmRect {
    int16_t left, top, right, bottom;
} DmmRect;

typedef struct DmmSpan {
    int16_t x0, x1;
} DmmSpan;
#pragma pack(pop)

KSV_ASSERT_SIZE(DmmRgb, 3);
KSV_ASSERT_SIZE(DmmColor, 4);
KSV_ASSERT_OFFSET(DmmColor, blue, 2);
KSV_ASSERT_SIZE(DmmDrawMode, 12);
KSV_ASSERT_OFFSET(DmmDrawMode, backMode, 2);
KSV_ASSERT_OFFSET(DmmDrawMode, backColor, 4);
KSV_ASSERT_OFFSET(DmmDrawMode, textColor, 8);
KSV_ASSERT_SIZE(DmmRect, 8);
KSV_ASSERT_OFFSET(DmmRect, top, 2);
KSV_ASSERT_OFFSET(DmmRect, right, 4);
KSV_ASSERT_OFFSET(DmmRect, bottom, 6);
KSV_ASSERT_SIZE(DmmSpan, 4);
KSV_ASSERT_OFFSET(DmmSpan, x1, 2);

KSV_ASSERT_OFFSET(DmmBitmap, width, 2);
KSV_ASSERT_OFFSET(DmmBitmap, height, 4);
KSV_ASSERT_OFFSET(DmmBitmap, widthBytes, 6);
KSV_ASSERT_OFFSET(DmmBitmap, planes, 8);
KSV_ASSERT_OFFSET(DmmBitmap, bitsPixel, 9);
KSV_ASSERT_OFFSET(DmmBrush, reserved1, 2);
KSV_ASSERT_OFFSET(DmmBrush, color, 6);
KSV_ASSERT_OFFSET(DmmBrush, reserved2, 9);
KSV_ASSERT_OFFSET(DmmBrush, backColor, 10);
KSV_ASSERT_OFFSET(DmmBrush, reserved3, 13);
KSV_ASSERT_SIZE(DmmPen, 24);
KSV_ASSERT_OFFSET(DmmPen, reserved1, 2);
KSV_ASSERT_OFFSET(DmmPen, reserved2, 12);
KSV_ASSERT_OFFSET(DmmPen, styleMask, 16);
KSV_ASSERT_OFFSET(DmmPen, color, 20);
KSV_ASSERT_OFFSET(DmmPen, reserved3, 23);

/* On a 32-bit target the pointer records take the bridge's 32-bit layout. */
#if UINTPTR_MAX == 0xFFFFFFFFu
KSV_ASSERT_SIZE(DmmBitmap, 36);
KSV_ASSERT_OFFSET(DmmBitmap, bits, 12);
KSV_ASSERT_OFFSET(DmmBitmap, reserved1, 16);
KSV_ASSERT_OFFSET(DmmBitmap, reserved2, 20);
KSV_ASSERT_OFFSET(DmmBitmap, segmentFlag, 24);
KSV_ASSERT_OFFSET(DmmBitmap, scansPerSegment, 26);
KSV_ASSERT_OFFSET(DmmBitmap, reserved3, 28);
KSV_ASSERT_OFFSET(DmmBitmap, reserved4, 32);
KSV_ASSERT_SIZE(DmmBrush, 24);
KSV_ASSERT_OFFSET(DmmBrush, pattern, 20);
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Combines a rectangle of dest with an optional source and brush through the */
/* ternary code in bits 16-23 of rop. dest and drawMode are required. Returns 1. */
int32_t KSV_WINAPI DMM32_BitBlt(const DmmBitmap* dest, int16_t destX, int16_t destY,
                                const DmmBitmap* source, int16_t sourceX, int16_t sourceY,
                                int16_t width, int16_t height, uint32_t rop, const DmmBrush* brush,
                                const DmmDrawMode* drawMode);

/* Fills count spans of row y with a brush through the draw mode's rop2. */
/* bitmap, spans and drawMode are required; brush and clip are optional. */
int16_t KSV_WINAPI DMM32_OutputBrush(const DmmBitmap* bitmap, int16_t y, const DmmBrush* brush,
                                     const DmmSpan* spans, uint16_t count, const DmmRect* clip,
                                     const DmmDrawMode* drawMode);

/* Draws count spans of row y with a styled pen through the draw mode's rop2. */
/* bitmap, pen, spans and drawMode are required; clip is optional. */
int16_t KSV_WINAPI DMM32_OutputPen(const DmmBitmap* bitmap, int16_t y, const DmmPen* pen,
                                   const DmmSpan* spans, uint16_t count, const DmmRect* clip,
                                   const DmmDrawMode* drawMode);

/* Paints paint->textColor wherever the glyph pixel at the same (x, y) is */
/* black, for xFirst..xLast and yFirst..yLast inclusive. All records required. */
int16_t KSV_WINAPI DMM32_TextBitBlt(const DmmBitmap* dest, const DmmBitmap* glyph, int16_t xFirst,
                                    int16_t xLast, int16_t yFirst, int16_t yLast,
                                    const DmmDrawMode* paint, const DmmDrawMode* drawMode);

/* Fills rect (right and bottom exclusive) with drawMode->backColor. */
int16_t KSV_WINAPI DMM32_TextBackFill(const DmmBitmap* bitmap, const DmmRect* rect,
                                      const DmmDrawMode* drawMode);

/* Point-samples srcRect of a DIB into destRect of a band, combined through the */
/* ternary code of rop and clipped to clip. Returns the source height, or 1 when */
/* a hollow brush meets code 0x0F or 0xF0. */
int32_t KSV_WINAPI DMM32_StretchDIB(const DmmBitmap* dest, const int16_t destRect[4],
                                    const uint16_t srcRect[4], const void* bits,
                                    const void* bitmapInfoHeader, uint32_t rop,
                                    const DmmBrush* brush, const DmmDrawMode* drawMode,
                                    const DmmRect* clip);
#ifdef __cplusplus
}
#endif

#endif
