// 16-bit bitmap, brush and pen records and their conversion to the aligned forms.
//
// The caller keeps these byte-packed; the operations receive aligned copies
// with far pointers mapped to flat ones.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dibops/dibops32.h"

#pragma pack(push, 1)
struct DmmBitmap16 {
    int16_t type;
    uint16_t width;
    uint16_t height;
    uint16_t widthBytes;
    uint8_t planes;
    uint8_t bitsPixel;
    uint32_t bits;  // 16:16 far pointer
    uint32_t reserved1;
    uint32_t reserved2;  // far pointer, mapped but not used
    int16_t segmentFlag;
    int16_t scansPerSegment;
    uint32_t reserved3;
    uint16_t reserved4;
};

struct DmmBrush16 {
    int16_t style;
    uint8_t reserved1[4];
    DmmRgb color;
    uint8_t reserved2;
    DmmRgb backColor;
    uint8_t reserved3[5];
    uint32_t pattern;  // far pointer
};

struct DmmPen16 {
    int16_t style;
    uint8_t reserved1[8];
    uint32_t reserved2;
    uint32_t styleMask;
    DmmRgb color;
    uint8_t reserved3;
};
#pragma pack(pop)

static_assert(sizeof(DmmBitmap16) == 32 && offsetof(DmmBitmap16, width) == 2 &&
              offsetof(DmmBitmap16, height) == 4 && offsetof(DmmBitmap16, widthBytes) == 6 &&
              offsetof(DmmBitmap16, planes) == 8 && offsetof(DmmBitmap16, bitsPixel) == 9 &&
              offsetof(DmmBitmap16, bits) == 10 && offsetof(DmmBitmap16, reserved1) == 14 &&
              offsetof(DmmBitmap16, reserved2) == 18 && offsetof(DmmBitmap16, segmentFlag) == 22 &&
              offsetof(DmmBitmap16, scansPerSegment) == 24 &&
              offsetof(DmmBitmap16, reserved3) == 26 && offsetof(DmmBitmap16, reserved4) == 30);
static_assert(sizeof(DmmBrush16) == 22 && offsetof(DmmBrush16, reserved1) == 2 &&
              offsetof(DmmBrush16, color) == 6 && offsetof(DmmBrush16, reserved2) == 9 &&
              offsetof(DmmBrush16, backColor) == 10 && offsetof(DmmBrush16, reserved3) == 13 &&
              offsetof(DmmBrush16, pattern) == 18);
static_assert(sizeof(DmmPen16) == 22 && offsetof(DmmPen16, reserved1) == 2 &&
              offsetof(DmmPen16, reserved2) == 10 && offsetof(DmmPen16, styleMask) == 14 &&
              offsetof(DmmPen16, color) == 18 && offsetof(DmmPen16, reserved3) == 21);

// Maps a 16:16 far pointer to a flat pointer for the duration of a call.
using DmmMapFar = void* (*)(uint32_t farPointer, void* context);

// Null far pointers become null without asking map.
void DmmBitmapFrom16(const DmmBitmap16& in, DmmBitmap& out, DmmMapFar map, void* context);
void DmmBrushFrom16(const DmmBrush16& in, DmmBrush& out, DmmMapFar map, void* context);
void DmmPenFrom16(const DmmPen16& in, DmmPen& out);
