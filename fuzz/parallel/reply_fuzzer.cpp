// Drives the parallel reply parser with arbitrary bytes arriving in
// arbitrary pieces. The bytes of replyBuffer beyond replyLength, and the
// buffers the parser has no business with, are poisoned during each parse.
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "service/printer/parallel_parser.h"

namespace {

// Feeds one ParallelChannel a series of pieces cut from the input and parses after each one, so
// replies can arrive split at any byte. The channel lives through the whole input, which lets
// state left by one parse meet the next piece. The condition code sits in a global because the
// callback handed to the parser takes no arguments; it is set once per input, before the first
// parse. After every parse the answer, the counts and the texts are checked, and a broken rule
// aborts.
uint32_t conditionCode = 0;

uint32_t WINAPI Condition() {
    return conditionCode;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool Terminated(const char* text, size_t size) {
    return std::memchr(text, 0, size) != nullptr;
}

int GuardedParse(ParallelChannel& channel, ParseMode mode) {
    uint8_t* tail = channel.replyBuffer + channel.replyLength;
    size_t tailSize = ParallelChannel::kBufferSize - channel.replyLength;
    // Only the first replyLength bytes are valid input, so a read beyond them is reported even
    // though it stays inside the array.
    ASAN_POISON_MEMORY_REGION(tail, tailSize);
    ASAN_POISON_MEMORY_REGION(channel.deviceId, sizeof channel.deviceId);
    ASAN_POISON_MEMORY_REGION(channel.workBuffer, sizeof channel.workBuffer);
    int answer = ParseReplies(channel, mode, Condition);
    // Lifts the poison from the whole buffer, not just from tail, since the next piece is copied
    // in behind replyLength.
    ASAN_UNPOISON_MEMORY_REGION(channel.replyBuffer, sizeof channel.replyBuffer);
    ASAN_UNPOISON_MEMORY_REGION(channel.deviceId, sizeof channel.deviceId);
    ASAN_UNPOISON_MEMORY_REGION(channel.workBuffer, sizeof channel.workBuffer);
    return answer;
}

}  // namespace

// Input: one control byte (bit 0: status-read mode, bits 1-3: condition
// code), then pieces, each a length byte and up to that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    auto channel = std::make_unique<ParallelChannel>();
    InitParallelChannel(*channel, nullptr);
    const ParseMode mode = (data[0] & 1) != 0 ? ParseMode::StatusRead : ParseMode::InfoRead;
    // For a control byte of 0x0B, bit 0 selects StatusRead and the condition code is 5.
    conditionCode = (data[0] >> 1) & 7;
    size_t at = 1;
    while (at < size) {
        size_t wanted = data[at++];
        // A length byte of 200 with 10 bytes left gives a piece of 10.
        size_t piece = std::min(wanted, size - at);
        // A full buffer is emptied first; otherwise room would be 0 and no later piece could get
        // in.
        if (channel->replyLength == ParallelChannel::kBufferSize) {
            channel->replyLength = 0;
        }
        size_t room = ParallelChannel::kBufferSize - channel->replyLength;
        size_t taken = std::min(piece, room);
        std::memcpy(channel->replyBuffer + channel->replyLength, data + at, taken);
        channel->replyLength += static_cast<uint32_t>(taken);
        // Moves on by piece, not taken, so bytes that found no room are dropped.
        at += piece;

        // Noted before the parse, which may change replyLength; failure is accepted only for a
        // status read that began with an empty buffer.
        const bool empty = channel->replyLength == 0;
        int answer = GuardedParse(*channel, mode);
        Check(answer == kParallelReadOk || answer == kParallelReadBusy ||
              (answer == kParallelReadFailed && empty && mode == ParseMode::StatusRead));
        Check(channel->replyLength <= ParallelChannel::kBufferSize);
        Check((answer == kParallelReadBusy) == (channel->replyPending == 1));

        const PrinterStatus& info = channel->info;
        Check(info.fontCount <= PrinterStatus::kFonts);
        Check(info.trayCount <= PrinterStatus::kTrays);
        Check(info.trayLevelCount <= PrinterStatus::kTrayLevels);
        Check(info.binCount <= PrinterStatus::kBins);
        Check(info.statusListCount <= PrinterStatus::kStatusList);
        Check(Terminated(info.versionText1, sizeof info.versionText1));
        Check(Terminated(info.versionText2, sizeof info.versionText2));
        Check(Terminated(info.versionText3, sizeof info.versionText3));
        Check(info.recordSize == sizeof(PrinterStatus));
    }
    return 0;
}
