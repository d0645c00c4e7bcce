// lptbidi: the bidirectional parallel-port library, as the service imports
// it (ordinals 6 to 11). Port names map to backends through the [lptbidi]
// section of WIN.INI:
//
//   [lptbidi]
//   LPT1=sim:/path/to/socket     a simulated printer (see sim_protocol.h)
//   LPT2=sim:tcp:127.0.0.1:PORT  one on a loopback TCP port (sim_endpoint.h),
//                                the one form the Windows build has
//
// Every call is synchronous and safe from any thread. Results are non-zero
// on success unless stated otherwise; counts are never written on failure.
#pragma once

#include <cstdint>

#include "platform/base/win32_types.h"

#if defined(_WIN32)
// LPTBIDI.DLL exports by name and ordinal through lptbidi/lptbidi.def.
#define LPTBIDI_EXPORT
#else
#define LPTBIDI_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// Ordinal 6. Reads the printer's IEEE 1284 device ID into buffer (at most
// capacity bytes, no NUL added) and its byte count into *length.
LPTBIDI_EXPORT uint32_t WINAPI LptBidiDeviceId(uint32_t channel, char* buffer, uint32_t capacity,
                                               uint32_t* length);

// Ordinal 7. Opens the port named by portName ("LPT1"); the first two
// arguments are reserved and ignored. A new channel handle, 0 on failure.
LPTBIDI_EXPORT uint32_t WINAPI LptBidiOpen(uint32_t reserved1, uint32_t reserved2,
                                           const char* portName);

// Ordinal 8. Closes the channel; 0 when the handle names no open channel.
LPTBIDI_EXPORT uint32_t WINAPI LptBidiClose(uint32_t channel);

// Ordinal 9. Writes up to length bytes to the printer; *count gets the number
// taken, fewer than length (even none) while the printer is busy.
LPTBIDI_EXPORT uint32_t WINAPI LptBidiWrite(uint32_t channel, const void* data, uint32_t length,
                                            uint32_t* count);

// Ordinal 10. Reads what the printer has sent, at most capacity bytes (none
// is a success too); *count gets the number placed in buffer.
LPTBIDI_EXPORT uint32_t WINAPI LptBidiRead(uint32_t channel, void* buffer, uint32_t capacity,
                                           uint32_t* count);

// Ordinal 11. The condition code of the port opened last (lptsim::kCondition*
// of sim_protocol.h): what the printer reports, or kConditionNoAnswer when
// the last open failed, that channel is closed, or the printer is gone.
LPTBIDI_EXPORT uint32_t WINAPI LptBidiCondition(void);

}  // extern "C"

// Pointer types of the six operations, for callers that import them.
typedef uint32_t(WINAPI* LptBidiDeviceIdProc)(uint32_t, char*, uint32_t, uint32_t*);
typedef uint32_t(WINAPI* LptBidiOpenProc)(uint32_t, uint32_t, const char*);
typedef uint32_t(WINAPI* LptBidiCloseProc)(uint32_t);
typedef uint32_t(WINAPI* LptBidiWriteProc)(uint32_t, const void*, uint32_t, uint32_t*);
typedef uint32_t(WINAPI* LptBidiReadProc)(uint32_t, void*, uint32_t, uint32_t*);
typedef uint32_t(WINAPI* LptBidiConditionProc)(void);
