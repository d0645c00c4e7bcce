// Shift-JIS to UTF-8 through iconv.
#include <iconv.h>

#include "tools/ksvctl/client.h"

namespace ksvctl {

// Runs the whole string through iconv in one loop: where iconv stops at a byte it cannot convert,
// "?" takes that byte's place and the loop goes on after it. When no converter can be opened, the
// input comes back unconverted.
std::string ToUtf8(const std::string& shiftJis) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return shiftJis;
    }
    std::string in = shiftJis;
    // A one-byte half-width katakana becomes three bytes in UTF-8, the largest growth per byte.
    std::string out(in.size() * 3 + 1, '\0');
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0 && iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
        *dst++ = '?';  // a byte that is not Shift-JIS
        --dstLeft;
        ++src;
        --srcLeft;
    }
    iconv_close(cd);
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
}

}  // namespace ksvctl
