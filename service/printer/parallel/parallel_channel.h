// The parallel-port query channel: one for the whole service, talking to
// the printer through lptbidi's six imported operations. Every exchange
// closes and reopens the library channel. Each port the channel is opened
// for has its own conversation: its replies gather in the conversation's
// buffer until a complete reply set has been parsed into its `info`, so a
// reply left unfinished by a slow printer waits for its own port's next
// read and is never taken as another port's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "service/printer/parallel/parallel_imports.h"
#include "service/printer/status/printer_status.h"

inline constexpr uint32_t kParallelBufferSize = 2048;
inline constexpr uint32_t kParallelPortNameSize = 512;

// What one port's printer has sent the channel and what has been decoded
// from it.
struct ParallelConversation {
    char portName[kParallelPortNameSize];      // empty while unused
    uint8_t replyBuffer[kParallelBufferSize];  // received, not yet consumed
    uint32_t replyLength;                      // valid bytes in replyBuffer
    uint32_t replyPending;                     // 1 while a reply set is unfinished
    PrinterStatus info;                        // what the printer has told this channel
    uint32_t lastOpen;                         // the channel's open count at its last open
};

struct ParallelChannel {
    static constexpr uint32_t kBufferSize = kParallelBufferSize;
    static constexpr uint32_t kPortNameSize = kParallelPortNameSize;
    // As many as the port table holds ports; when every one is taken, the
    // one opened longest ago starts over for the new port.
    static constexpr uint32_t kConversations = 32;

    uint32_t handle;                 // library channel, 0 when none
    char deviceId[kBufferSize + 1];  // last device ID, NUL-terminated
    uint32_t deviceIdLength;         // from the last device-ID read; 0 after parsing
    char workBuffer[kBufferSize];    // the query command as sent
    uint32_t needDeviceId;           // the status read's full-read flag

    char portName[kPortNameSize];   // remembered at open, used by every reopen
    uint32_t inUse;                 // one port at a time
    const LptBidiImports* imports;  // null until the library is loaded

    ParallelConversation conversations[kConversations];
    uint32_t current;  // the conversation of the port opened last
    uint32_t opens;    // opens so far
};

// Answers of the status and information reads.
inline constexpr int kParallelReadOk = 0;
inline constexpr int kParallelReadFailed = 1;
inline constexpr int kParallelReadBusy = 2;  // reply set not complete yet

// A free channel for port "LPT1" with every conversation's `info` at its
// reset values. With null
// imports the library is loaded at the first open.
void InitParallelChannel(ParallelChannel& channel, const LptBidiImports* imports);

// The service's one channel.
ParallelChannel& ServiceParallelChannel();

// The conversation of the port the channel was opened for last ("LPT1"
// before any open).
ParallelConversation& ParallelCurrent(ParallelChannel& channel);
const ParallelConversation& ParallelCurrent(const ParallelChannel& channel);

// Opens the channel for a port and makes its conversation the current one
// (a new one starts with nothing received). A non-zero key for the caller's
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

// The conversation of a port the channel has been opened for, null when it
// has none (never opened, or its conversation has gone to another port).
const ParallelConversation* ParallelConversationFor(const ParallelChannel& channel,
                                                    const char* portName);

// What one conversation's printer has told: its maker text (at most
// size - 1 bytes and a NUL); 1.
int ParallelMakerCopy(const ParallelConversation& talk, char* destination, size_t size);

// Copies the model name and sets modelClass to 120 for the special model,
// else 255; 1 exactly when the class is not 255.
int ParallelModelRead(const ParallelConversation& talk, char* destination, size_t size,
                      uint8_t& modelClass);

// Copies the printer's description; 1.
int ParallelDescriptionRead(const ParallelConversation& talk, char* destination, size_t size);
