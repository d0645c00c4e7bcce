// Building the item request and the short request.
#include "service/printer/network/net_request.h"

#include <cstring>

#include "service/printer/network/net_items.h"

namespace {

constexpr uint8_t kTemplatePort[2] = {0x21, 0x02};  // 8450, network byte order

// The count behind a per-index item, 0 while the printer has not given it.
uint32_t IndexCount(uint32_t countBit, const NetQuery& query, const PrinterStatus& record) {
    if ((query.knownMask & countBit) == 0) {
        return 0;
    }
    switch (countBit) {
        case net_bit::kEmulationCount:
            return record.emulationCount;
        case net_bit::kTrayCount:
            return record.trayCount;
        case net_bit::kBinCount:
            return record.binCount;
        case net_bit::kFontCount:
            return record.fontCount;
        default:
            return 0;
    }
}

void WriteHead(uint8_t* buffer, uint8_t kind) {
    std::memcpy(buffer, kTemplatePort, sizeof kTemplatePort);
    std::memcpy(buffer + 2, "HBM", 3);
    buffer[5] = kind;
}

}  // namespace

uint32_t BuildRequest(NetQuery& query, const PrinterStatus& record) {
    uint8_t* buffer = query.request;
    if ((query.wantedMask & net_bit::kShortBits) != 0) {
        WriteHead(buffer, kRequestShort);
        query.sentMask |= net_bit::kNotification;
        return kShortRequestLength;
    }

    WriteHead(buffer, kRequestItems);
    uint32_t length = kItemRequestHead;
    uint32_t items = 0;
    for (uint32_t bit : kRequestOrder) {
        if ((query.wantedMask & bit) == 0) {
            continue;
        }
        const NetItem& item = *FindNetItem(bit);
        const uint32_t countBit = CountBitOf(bit);
        const uint32_t indices = countBit == 0 ? 1 : IndexCount(countBit, query, record);
        if (indices == 0) {
            continue;
        }
        for (uint32_t index = 1; index <= indices; ++index) {
            if (length + 1 + item.length >= kDatagramBytes) {
                return 0;
            }
            buffer[length] = item.length;
            std::memcpy(buffer + length + 1, item.bytes, item.length);
            if (item.indexAt != NetItem::kNoIndex) {
                buffer[length + 1 + item.indexAt] = static_cast<uint8_t>(index);
            }
            length += 1 + item.length;
        }
        items += indices;
        query.sentMask |= bit;
    }
    if (items == 0) {
        std::memset(buffer, 0, kDatagramBytes);
        return 0;
    }
    buffer[6] = static_cast<uint8_t>(items);
    return length;
}
