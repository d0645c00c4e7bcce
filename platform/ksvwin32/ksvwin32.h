/* libksvwin32: the platform layer's kernel and GDI calls as one shared
 * library, which libwmkdraw32 imports, and the helper through which a
 * program of its own hands libwmkdraw32 a device context over its pixels.
 * C99 and C++ alike; installed as <ksv/ksvwin32.h>. */
#ifndef KSV_KSVWIN32_H
#define KSV_KSVWIN32_H

#include <stdint.h>

#include "ksv/winapi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A memory device context (an HDC for WMK_Draw32) that draws straight into
 * the caller's `width` x `height` pixels: rows of blue, green, red bytes,
 * the top row first, `stride` bytes from one row to the next (at least
 * 3 * width). The pixels stay the caller's and must outlive the context.
 * 0 when an argument is out of range or the layer is out of memory. */
uint32_t KSV_WINAPI KsvCreateBufferDC(uint8_t* pixels, int32_t width, int32_t height,
                                      int32_t stride);

/* Deletes a context of KsvCreateBufferDC with its bitmap (never the
 * pixels). 1, or 0 when `hdc` names no such context. */
int32_t KSV_WINAPI KsvDeleteBufferDC(uint32_t hdc);

#ifdef __cplusplus
}
#endif

#endif
