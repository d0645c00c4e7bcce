/* Public interface of rastenc32: the eight raster-line encoders and the two
 * curve converters, and the records the converters read and write. C99 and
 * C++ alike; installed as <ksv/rastenc32.h>. */
#ifndef KSV_RASTENC32_H
#define KSV_RASTENC32_H

#include <stdint.h>

#include "ksv/layout.h"
#include "ksv/winapi.h"

#pragma pack(push, 1)

typedef struct Rect16 {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
} Rect16;

typedef struct Point16 {
    int16_t x;
    int16_t y;
} Point16;

typedef struct ArcRecord16 {
    Rect16 box;
    Point16 start;
    Point16 end;
} ArcRecord16;

#pragma pack(pop)

KSV_ASSERT_SIZE(Rect16, 8);
KSV_ASSERT_OFFSET(Rect16, left, 0);
KSV_ASSERT_OFFSET(Rect16, top, 2);
KSV_ASSERT_OFFSET(Rect16, right, 4);
KSV_ASSERT_OFFSET(Rect16, bottom, 6);
KSV_ASSERT_SIZE(Point16, 4);
KSV_ASSERT_OFFSET(Point16, x, 0);
KSV_ASSERT_OFFSET(Point16, y, 2);
KSV_ASSERT_SIZE(ArcRecord16, 16);
KSV_ASSERT_OFFSET(ArcRecord16, box, 0);
KSV_ASSERT_OFFSET(ArcRecord16, start, 8);
KSV_ASSERT_OFFSET(ArcRecord16, end, 12);

#ifdef __cplusplus
extern "C" {
#endif

/* Encoders. Each reads `width` pixels of three bytes at `line` (the two-line
 * forms also the line `stride` bytes below it; the last-line forms never
 * read it), writes one bit stream to `out` and answers the bytes written, a
 * multiple of 4. `reserved` is ignored. Nothing is validated: the caller
 * owns every buffer and gives `out` room for 4 * ceil(blocks * bits / 32)
 * bytes, blocks = ceil(width / 2), bits per block two-line / last-line:
 * Mode 1 39 / 34, Mode 2 42 / 37, LS 156 / 78, NLS 141 / 73. Widths above
 * 21845 are outside the supported range. */
KSV_WINAPI int32_t CwacsMode1Encode(const uint8_t* line, uint16_t stride, uint8_t* out,
                                    uint16_t reserved, uint16_t width);
KSV_WINAPI int32_t CwacsMode1EncodeLastLine(const uint8_t* line, uint16_t stride, uint8_t* out,
                                            uint16_t reserved, uint16_t width);
KSV_WINAPI int32_t CwacsMode2Encode(const uint8_t* line, uint16_t stride, uint8_t* out,
                                    uint16_t reserved, uint16_t width);
KSV_WINAPI int32_t CwacsMode2EncodeLastLine(const uint8_t* line, uint16_t stride, uint8_t* out,
                                            uint16_t reserved, uint16_t width);
KSV_WINAPI int32_t CwacsLsEncode(const uint8_t* line, uint16_t stride, uint8_t* out,
                                 uint16_t reserved, uint16_t width);
KSV_WINAPI int32_t CwacsLsEncodeLastLine(const uint8_t* line, uint16_t stride, uint8_t* out,
                                         uint16_t reserved, uint16_t width);
KSV_WINAPI int32_t CwacsNlsEncode(const uint8_t* line, uint16_t stride, uint8_t* out,
                                  uint16_t reserved, uint16_t width);
KSV_WINAPI int32_t CwacsNlsEncodeLastLine(const uint8_t* line, uint16_t stride, uint8_t* out,
                                          uint16_t reserved, uint16_t width);

/* Curve converters. The ellipse inscribed in `rect` becomes 13 poly-Bezier
 * points (four quadrant segments from the rightmost point, counterclockwise
 * on screen); the answer is 13. The arc becomes 4 to 16 points, or 0 when
 * its start or end is the centre (then nothing is written). `points` needs
 * room for 13 (ellipse) or 16 (arc) points; `centre` may be null, else it
 * receives the rectangle's centre. */
KSV_WINAPI int32_t Gl32Ellipse2Bezier(const Rect16* rect, Point16* points, Point16* centre);
KSV_WINAPI int32_t Gl32Arc2Bezier(const ArcRecord16* arc, Point16* points, Point16* centre);

#ifdef __cplusplus
}
#endif

#endif
