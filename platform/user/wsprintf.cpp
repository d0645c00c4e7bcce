// wsprintfA: each conversion is formatted alone into the 1024-byte output.
#include "platform/user/wsprintf.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Builds the result in a string, handing each conversion separately to snprintf, then cuts it to
// 1023 characters and copies it out with its NUL. wsprintfA only wraps its arguments for
// wvsprintfA, which does the work. The output size is not passed in, so the caller's buffer must
// hold the longest result its format can give, up to 1024 bytes.
constexpr size_t kMaxOutput = 1024;

}  // namespace

INT wvsprintfA(LPSTR output, LPCSTR format, va_list arguments) {
    if (output == nullptr || format == nullptr) {
        return 0;
    }
    std::string out;
    for (const char* p = format; *p != '\0' && out.size() < kMaxOutput - 1; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        // Remembers the percent sign so that an unknown conversion can be copied whole.
        const char* start = p++;
        std::string conversion = "%";
        while (*p == '-' || *p == '0' || *p == '#') {
            conversion += *p++;
        }
        while (*p >= '0' && *p <= '9') {
            conversion += *p++;
        }
        if (*p == '.') {
            conversion += *p++;
            while (*p >= '0' && *p <= '9') {
                conversion += *p++;
            }
        }
        while (*p == 'l' || *p == 'h') {
            ++p;  // every integer argument of a 32-bit program is 32 bits
        }
        char piece[kMaxOutput + 1];
        piece[0] = '\0';
        // The specifier is added back without its size prefix: "%-5ld" becomes "%-5d", and 42
        // prints as "42" and three spaces.
        switch (*p) {
            case 'd':
            case 'i':
                std::snprintf(piece, sizeof piece, (conversion + "d").c_str(),
                              va_arg(arguments, int));
                break;
            case 'u':
            case 'x':
            case 'X':
                std::snprintf(piece, sizeof piece, (conversion + *p).c_str(),
                              va_arg(arguments, unsigned int));
                break;
            // A zero character ends the piece early, so a plain %c with 0 adds nothing.
            case 'c':
                std::snprintf(piece, sizeof piece, (conversion + "c").c_str(),
                              va_arg(arguments, int));
                break;
            case 's': {
                const char* text = va_arg(arguments, const char*);
                std::snprintf(piece, sizeof piece, (conversion + "s").c_str(),
                              text != nullptr ? text : "(null)");
                break;
            }
            case '%':
                std::strcpy(piece, "%");
                break;
            case '\0':
                // Stepping back lets the loop's own increment land on the NUL; "50%" gives "50".
                --p;  // a lone trailing % ends the format
                break;
            default:
                // Not a conversion: the text is copied as it stands.
                out.append(start, static_cast<size_t>(p - start + 1));
                // Continues the outer loop, past the append below; "%5q" comes out unchanged and
                // takes no argument.
                continue;
        }
        out += piece;
    }
    if (out.size() > kMaxOutput - 1) {
        // The last piece may overshoot: 1020 characters plus a piece of 10 are cut to 1023.
        out.resize(kMaxOutput - 1);
    }
    std::memcpy(output, out.c_str(), out.size() + 1);
    return static_cast<INT>(out.size());
}

INT wsprintfA(LPSTR output, LPCSTR format, ...) {
    va_list arguments;
    va_start(arguments, format);
    INT n = wvsprintfA(output, format, arguments);
    va_end(arguments);
    return n;
}
