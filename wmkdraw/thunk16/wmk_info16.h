// The 16-bit caller's form of the watermark record and its widening into
// the form the library receives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"
#include "wmkdraw/wmkdraw32.h"

namespace thunk {

// Bytes 0 to 13 as in WMK_INFO, no alignment gap, 16-bit box values; the
// font and the text follow byte for byte.
#pragma pack(push, 1)
struct WMK_INFO16 {
    BYTE head[14];  // reserved .. size, as WMK_INFO bytes 0 to 13
    DWORD color;
    int16_t boxX;
    int16_t boxY;
    int16_t boxWidth;
    int16_t boxHeight;
    BYTE font[60];
    CHAR text[kWmkTextBytes];
};
#pragma pack(pop)

static_assert(sizeof(WMK_INFO16) == 286);
static_assert(offsetof(WMK_INFO16, head) == 0);
static_assert(offsetof(WMK_INFO16, color) == 14);
static_assert(offsetof(WMK_INFO16, boxX) == 18);
static_assert(offsetof(WMK_INFO16, boxY) == 20);
static_assert(offsetof(WMK_INFO16, boxWidth) == 22);
static_assert(offsetof(WMK_INFO16, boxHeight) == 24);
static_assert(offsetof(WMK_INFO16, font) == 26);
static_assert(offsetof(WMK_INFO16, text) == 86);

// Widens `from` into `to`: bytes 0 to 13 copied, a zero gap, the colour,
// the box values sign-extended, the font and text copied.
void widen_wmk_info(const WMK_INFO16& from, WMK_INFO& to);

}  // namespace thunk
