// Shift-JIS to UTF-8 through the system's code page 932, a character at a
// time, so that a byte that is not Shift-JIS becomes "?" as on Linux.
#include "platform/win32.h"
#include "tools/ksvctl/client.h"

namespace ksvctl {
namespace {

constexpr UINT kShiftJis = 932;

// The UTF-8 form of one Shift-JIS character of `length` bytes; empty when
// the bytes are no character.
std::string character(const char* bytes, int length) {
    wchar_t wide[2];
    const int units = MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, bytes, length, wide, 2);
    if (units <= 0) {
        return {};
    }
    char utf8[8];
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, units, utf8, sizeof utf8, nullptr, nullptr);
    return n > 0 ? std::string(utf8, static_cast<size_t>(n)) : std::string();
}

}  // namespace

std::string ToUtf8(const std::string& shiftJis) {
    std::string out;
    for (size_t at = 0; at < shiftJis.size();) {
        const bool lead = IsDBCSLeadByteEx(kShiftJis, static_cast<BYTE>(shiftJis[at])) != 0 &&
                          at + 1 < shiftJis.size();
        const int length = lead ? 2 : 1;
        const std::string converted = character(shiftJis.data() + at, length);
        if (converted.empty()) {
            out += '?';  // a byte that is not Shift-JIS
            ++at;
        } else {
            out += converted;
            at += static_cast<size_t>(length);
        }
    }
    return out;
}

}  // namespace ksvctl
