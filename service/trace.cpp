// The debug trace: a flag read once, lines written whole.
#include "service/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

bool TraceEnabled() {
    static const bool enabled = [] {
        const char* value = std::getenv("KSVMGR_DEBUG");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

void TraceLine(const char* format, ...) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // One write per line, so that lines of a trace never interleave.
    std::fprintf(stderr, "ksvmgr: %02d:%02d:%02d.%03ld %s\n", local.tm_hour, local.tm_min,
                 local.tm_sec, now.tv_nsec / 1000000, text);
}
