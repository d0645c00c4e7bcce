// Drives the parallel reply parser with arbitrary bytes arriving in
// arbitrary pieces. The bytes of the buffer beyond the received ones are
// poisoned during each parse.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "service/printer/parallel/parallel_parser.h"
#include "service/printer/status/status_ops.h"

namespace {

constexpr size_t kBufferSize = 2048;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool Terminated(const char* text, size_t size) {
    return std::memchr(text, 0, size) != nullptr;
}

bool GuardedParse(uint8_t* buffer, uint32_t& length, PrinterStatus& info) {
    ASAN_POISON_MEMORY_REGION(buffer + length, kBufferSize - length);
    const bool complete = ParseReplies(buffer, length, info);
    ASAN_UNPOISON_MEMORY_REGION(buffer, kBufferSize);
    return complete;
}

}  // namespace

// Input: pieces, each a length byte and up to that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint8_t buffer[kBufferSize];
    uint32_t length = 0;
    PrinterStatus info{};
    ResetPrinterStatus(info);
    size_t at = 0;
    while (at < size) {
        size_t wanted = data[at++];
        size_t piece = std::min(wanted, size - at);
        // A full buffer without a complete set starts over, as the channel does.
        if (length == kBufferSize) {
            length = 0;
        }
        size_t taken = std::min(piece, kBufferSize - length);
        std::memcpy(buffer + length, data + at, taken);
        length += static_cast<uint32_t>(taken);
        at += piece;

        const uint32_t before = length;
        const bool complete = GuardedParse(buffer, length, info);
        Check(length <= before);
        Check(!complete || length == 0);
        Check(complete || length > 0 || before == 0);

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
