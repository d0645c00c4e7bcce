// The parallel-port query channel: one for the whole service, talking to
// the printer through lptbidi's six imported operations. Every exchange
// closes and reopens the library channel; replies gather in replyBuffer
// until a complete reply set has been parsed into `info`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "service/printer/parallel/parallel_imports.h"
#include "service/printer/status/printer_status.h"

struct ParallelChannel {
    static constexpr uint32_t kBufferSize = 2048;
    static constexpr uint32_t kPortNameSize = 512;

    uint32_t handle;                   // library channel, 0 when none
    uint8_t replyBuffer[kBufferSize];  // received, not yet consumed
    uint32_t replyLength;              // valid bytes in replyBuffer
    char deviceId[kBufferSize + 1];    // last device ID, NUL-terminated
    uint32_t deviceIdLength;           // from the last device-ID read; 0 after parsing
    char workBuffer[kBufferSize];      // the query command as sent
    uint32_t needDeviceId;             // the status read's full-read flag
    uint32_t replyPending;             // 1 while a reply set is unfinished
    PrinterStatus info;                // what the printer has told this channel

    char portName[kPortNameSize];   // remembered at open, used by every reopen
    uint32_t inUse;                 // one port at a time
    const LptBidiImports* imports;  // null until the library is loaded
};

// Answers of the status and information reads.
inline constexpr int kParallelReadOk = 0;
inline constexpr int kParallelReadFailed = 1;
inline constexpr int kParallelReadBusy = 2;  // reply set not complete yet

// A free channel for port "LPT1" with `info` at its reset values. With null
// imports the library is loaded at the first open.
void InitParallelChannel(ParallelChannel& channel, const LptBidiImports* imports);

// The service's one channel.
ParallelChannel& ServiceParallelChannel();

// Opens the channel for a port. A non-zero key for the caller's
// `bidiChannel` (the library's first handle), 0 when the channel is in use
// or the library refuses the port.
uint32_t ParallelOpen(ParallelChannel& channel, const char* portName);

// Closes the channel: 1, or 0 when the library refuses (the channel then
// stays in use).
int ParallelClose(ParallelChannel& channel);

// Status read into the port's record; fullRead also reads the device ID.
// kParallelReadOk, kParallelReadFailed or kParallelReadBusy.
int ParallelStatusRead(ParallelChannel& channel, PrinterStatus& port, uint32_t fullRead);

// Information read (sends the query command) into the port's record.
int ParallelInfoRead(ParallelChannel& channel, PrinterStatus& port);

// Copies the printer's maker text (at most size - 1 bytes and a NUL); 1.
int ParallelMakerCopy(const ParallelChannel& channel, char* destination, size_t size);

// Copies the model name and sets modelClass to 120 for the special model,
// else 255; 1 exactly when the class is not 255.
int ParallelModelRead(const ParallelChannel& channel, char* destination, size_t size,
                      uint8_t& modelClass);

// Copies the printer's description; 1.
int ParallelDescriptionRead(const ParallelChannel& channel, char* destination, size_t size);
