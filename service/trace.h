// The service's debug trace on standard error, on when KSVMGR_DEBUG=1: one
// line per request, poll, datagram and state change. Off, a trace point
// costs one test of a flag.
#pragma once

// Read from the environment once per process.
bool TraceEnabled();

// One line "ksvmgr: HH:MM:SS.mmm TEXT" on standard error.
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define KSV_TRACE(...)              \
    do {                            \
        if (TraceEnabled()) {       \
            TraceLine(__VA_ARGS__); \
        }                           \
    } while (0)
