// Message boxes on standard error.
#include "platform/user/message_box.h"

#include <iconv.h>

#include <cstdio>
#include <string>

namespace {

// Shift-JIS (code page 932) to UTF-8; bytes that do not convert become '?'.
std::string to_utf8(const char* text) {
    std::string in = text != nullptr ? text : "";
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // Without a converter for this code page the text is passed on unconverted rather than lost.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return in;
    }
    char* src = in.data();
    size_t srcLeft = in.size();
    char chunk[256];
    // Each pass converts at most one chunk of output; E2BIG only means that the chunk is full and
    // the next pass goes on from src.
    while (srcLeft > 0) {
        char* dst = chunk;
        size_t dstLeft = sizeof chunk;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(chunk, static_cast<size_t>(dst - chunk));
        // Any other error leaves src at an invalid or cut-off character. Skipping one byte
        // guarantees progress, so the loop ends.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out += '?';
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    return out;
}

INT default_button(UINT type) {
    // The low four bits select the button set: MB_YESNO | MB_ICONHAND is 0x14, which masks to 4
    // and answers IDYES.
    switch (type & 0x0F) {
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNOCANCEL:
        case MB_YESNO:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDRETRY;
        // Covers MB_OK, MB_OKCANCEL and values without a case.
        default:
            return IDOK;
    }
}

}  // namespace

INT MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    std::string line =
        to_utf8(caption != nullptr ? caption : "Error") + ": " + to_utf8(text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return default_button(type);
}
