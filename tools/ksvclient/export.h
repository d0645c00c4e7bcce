// What marks the library's C entry points: exported from the shared
// library on Linux; a Windows program links the client code into itself.
#pragma once

#if defined(_WIN32)
#define KSV_EXPORT
#else
#define KSV_EXPORT __attribute__((visibility("default")))
#endif
