// The text field of a watermark record, read no further than its 200 bytes.
#pragma once

#include <cstring>

#include "wmkdraw/wmkdraw32.h"

namespace wmk {

// Length of the text up to its NUL, or the whole field when it has none.
inline int text_length(const WMK_INFO& info) {
    const void* end = std::memchr(info.text, 0, sizeof info.text);
    return end == nullptr ? static_cast<int>(sizeof info.text)
                          : static_cast<int>(static_cast<const CHAR*>(end) - info.text);
}

// The text as a NUL-terminated string, for calls that take a file name.
struct TextString {
    CHAR bytes[kWmkTextBytes + 1];
};

inline TextString text_string(const WMK_INFO& info) {
    TextString s{};
    std::memcpy(s.bytes, info.text, static_cast<size_t>(text_length(info)));
    return s;
}

// The packed result of a drawing: (height << 16) | (width & 0xFFFF).
inline int32_t pack_size(LONG width, LONG height) {
    return static_cast<int32_t>((static_cast<uint32_t>(height) << 16) |
                                (static_cast<uint32_t>(width) & 0xFFFFu));
}

}  // namespace wmk
