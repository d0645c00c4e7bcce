// Conversion of command-line text to code page 932 with iconv.
#include "tools/wmkdraw/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace wmkcli {

std::optional<std::string> to_cp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string in = utf8;
    // Code page 932 never needs more bytes than UTF-8 for a character.
    std::vector<char> out(in.size() + 1);
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1) || srcLeft != 0) {
        return std::nullopt;
    }
    return std::string(out.data(), static_cast<size_t>(dst - out.data()));
}

}  // namespace wmkcli
