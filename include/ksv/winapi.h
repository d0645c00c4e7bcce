/* KSV_WINAPI: the calling convention of the libraries' exported functions,
 * the system's own on 32-bit Windows (callee pops) and the one C convention
 * everywhere else. */
#ifndef KSV_WINAPI_H
#define KSV_WINAPI_H

#if defined(_WIN32) && (defined(_M_IX86) || defined(__i386__))
#define KSV_WINAPI __stdcall
#else
#define KSV_WINAPI
#endif

#endif
