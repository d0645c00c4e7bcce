// Drives the reply parser with arbitrary datagrams over arbitrary record and
// mask states, then builds a request from what it left; neither may touch
// memory outside the datagram and the records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "service/printer/network/net_records.h"
#include "service/printer/network/net_reply.h"
#include "service/printer/network/net_request.h"
#include "service/printer/status/printer_status.h"

namespace {

// Input head: known mask, wanted mask, tray, emulation, bin and font counts,
// and a seed for the rest of the record.
struct Head {
    uint32_t knownMask;
    uint32_t wantedMask;
    uint32_t trayCount;
    uint32_t emulationCount;
    uint32_t binCount;
    uint32_t fontCount;
    uint32_t seed;
};

void Fill(PrinterStatus& record, uint32_t seed) {
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    uint32_t x = seed | 1u;
    for (size_t i = 0; i < sizeof record; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Small codes most of the time, so that the emulation fallback and
        // table lookups meet codes they know.
        bytes[i] = static_cast<uint8_t>((x & 0x300) != 0 ? x & 3 : x >> 24);
    }
    // Every writer of the record keeps its texts terminated.
    record.versionText1[sizeof record.versionText1 - 1] = 0;
    record.versionText2[sizeof record.versionText2 - 1] = 0;
    record.versionText3[sizeof record.versionText3 - 1] = 0;
    record.modelName[sizeof record.modelName - 1] = 0;
    record.maker[sizeof record.maker - 1] = 0;
    record.description[sizeof record.description - 1] = 0;
}

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Head head{};
    if (size < sizeof head) {
        return 0;
    }
    std::memcpy(&head, data, sizeof head);
    data += sizeof head;
    size -= sizeof head;
    if (size > kDatagramBytes) {
        return 0;
    }

    auto record = std::make_unique<PrinterStatus>();
    Fill(*record, head.seed);
    record->trayCount = head.trayCount;
    record->emulationCount = head.emulationCount;
    record->binCount = head.binCount;
    record->fontCount = head.fontCount;
    auto query = std::make_unique<NetQuery>();
    query->knownMask = head.knownMask;
    query->wantedMask = head.wantedMask;

    // The datagram alone in its own block, so that any read past it shows.
    auto datagram = std::make_unique<uint8_t[]>(size);
    if (size != 0) {
        std::memcpy(datagram.get(), data, size);
    }
    const int answer = ParseReply(*query, *record, datagram.get(), size);
    Check(answer == 0 || answer == 1);
    Check((query->answeredMask & ~query->knownMask) == 0);
    Check((query->answeredMask & query->wantedMask) == 0);
    Check(record->modelName[sizeof record->modelName - 1] == 0);

    const uint32_t length = BuildRequest(*query, *record);
    Check(length < kDatagramBytes);
    return 0;
}
