// Widening of the 16-bit watermark record.
#include "wmkdraw/thunk16/wmk_info16.h"

#include <cstring>

namespace thunk {

void widen_wmk_info(const WMK_INFO16& from, WMK_INFO& to) {
    auto* out = reinterpret_cast<BYTE*>(&to);
    std::memcpy(out, from.head, sizeof from.head);
    std::memset(out + offsetof(WMK_INFO, gap14), 0, sizeof to.gap14);
    to.color = from.color;
    to.boxX = from.boxX;
    to.boxY = from.boxY;
    to.boxWidth = from.boxWidth;
    to.boxHeight = from.boxHeight;
    std::memcpy(&to.font, from.font, sizeof from.font);
    std::memcpy(to.text, from.text, sizeof from.text);
}

}  // namespace thunk
