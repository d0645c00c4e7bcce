// The debug trace: a flag read once, lines written whole.
#include "service/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32.h"

bool TraceEnabled() {
    static const bool enabled = [] {
        const char* value = std::getenv("KSVMGR_DEBUG");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

void TraceLine(const char* format, ...) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // One write per line, so that lines of a trace never interleave.
    std::fprintf(stderr, "ksvmgr: %02u:%02u:%02u.%03u %s\n", unsigned{now.wHour},
                 unsigned{now.wMinute}, unsigned{now.wSecond}, unsigned{now.wMilliseconds}, text);
}
