// ANSI string functions.
#include "platform/kernel/strings.h"

#include <cstring>

namespace {

// These functions work on single bytes of NUL-terminated strings and know nothing of multi-byte
// characters. The copying ones check both pointers before touching memory and return the
// destination. The comparing ones share a helper that reduces the difference to -1, 0 or 1, and
// their case folding changes a to z alone, whatever the locale.
unsigned char fold(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

INT sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

}  // namespace

LPSTR lstrcpyA(LPSTR destination, LPCSTR source) {
    if (destination == nullptr || source == nullptr) {
        return nullptr;
    }
    std::memmove(destination, source, std::strlen(source) + 1);
    return destination;
}

LPSTR lstrcpynA(LPSTR destination, LPCSTR source, INT maxChars) {
    if (destination == nullptr || source == nullptr) {
        return nullptr;
    }
    // There is no room even for the NUL, so nothing is written. This also keeps a negative count
    // from becoming a huge size_t below.
    if (maxChars <= 0) {
        return destination;
    }
    size_t n = 0;
    // One byte stays reserved for the NUL: with maxChars 4 and "abcdef", n stops at 3 and the NUL
    // goes to index 3.
    while (n + 1 < static_cast<size_t>(maxChars) && source[n] != '\0') {
        ++n;
    }
    std::memmove(destination, source, n);
    destination[n] = '\0';
    return destination;
}

LPSTR lstrcatA(LPSTR destination, LPCSTR source) {
    if (destination == nullptr || source == nullptr) {
        return nullptr;
    }
    std::memmove(destination + std::strlen(destination), source, std::strlen(source) + 1);
    return destination;
}

INT lstrcmpA(LPCSTR a, LPCSTR b) {
    return sign(std::strcmp(a != nullptr ? a : "", b != nullptr ? b : ""));
}

INT lstrcmpiA(LPCSTR a, LPCSTR b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
    // Testing x alone is enough: if y ends first, its zero differs from x's byte and stops the
    // loop.
    while (*x != 0 && fold(*x) == fold(*y)) {
        ++x;
        ++y;
    }
    return sign(static_cast<int>(fold(*x)) - static_cast<int>(fold(*y)));
}

INT lstrlenA(LPCSTR text) {
    return text != nullptr ? static_cast<INT>(std::strlen(text)) : 0;
}
