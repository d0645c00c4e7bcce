// The items of the network query datagrams: identifiers, value kinds and
// mask bits, and the orders in which requests list them and replies are
// matched. An identifier is a length byte L (1 to 6) and L bytes; per-index
// items carry the 1-based index ii at `indexAt`:
//
//   0x1       03 01 01 01           model name        0x1000    03 02 13 01        options
//   0x200     05 02 07 00 ii 01     tray name         0x400     06 02 07 00 ii 04 01 paper
#pragma once

#include <cstddef>
#include <cstdint>

enum class NetValue : uint8_t { Text, Number };

struct NetItem {
    static constexpr uint8_t kNoIndex = 0xFF;
    static constexpr size_t kMaxLength = 6;

    uint32_t bit;
    uint8_t length;  // identifier bytes after the length byte
    uint8_t bytes[kMaxLength];
    uint8_t indexAt;  // position of ii in `bytes`, kNoIndex for single items
    NetValue value;
};

namespace net_bit {
inline constexpr uint32_t kModelName = 0x1;
inline constexpr uint32_t kVersion = 0x2;
inline constexpr uint32_t kStatus = 0x4;
inline constexpr uint32_t kSubStatus = 0x8;
inline constexpr uint32_t kEmulationCount = 0x10;
inline constexpr uint32_t kEmulationName = 0x20;
inline constexpr uint32_t kEmulationVersion = 0x40;
inline constexpr uint32_t kTrayCount = 0x100;
inline constexpr uint32_t kTrayName = 0x200;
inline constexpr uint32_t kTrayPaper = 0x400;
inline constexpr uint32_t kCurrentTray = 0x800;
inline constexpr uint32_t kOptions = 0x1000;
inline constexpr uint32_t kShortA = 0x10000;
inline constexpr uint32_t kShortRequest = 0x20000;
inline constexpr uint32_t kCurrentEmulation = 0x40000;
inline constexpr uint32_t kMemory = 0x80000;
inline constexpr uint32_t kBinCount = 0x100000;
inline constexpr uint32_t kBinName = 0x200000;
inline constexpr uint32_t kBinStatus = 0x400000;
inline constexpr uint32_t kTrayCondition = 0x800000;
inline constexpr uint32_t kNotification = 0x1000000;
inline constexpr uint32_t kFontCount = 0x2000000;
inline constexpr uint32_t kFontName = 0x4000000;

// Any of these in the wanted mask selects the short request.
inline constexpr uint32_t kShortBits = kShortA | kShortRequest | kNotification;
}  // namespace net_bit

inline constexpr uint8_t kIi = 0;  // placeholder of the index byte

inline constexpr NetItem kNetItems[] = {
    {net_bit::kModelName, 3, {0x01, 0x01, 0x01}, NetItem::kNoIndex, NetValue::Text},
    {net_bit::kVersion, 3, {0x01, 0x01, 0x02}, NetItem::kNoIndex, NetValue::Text},
    {net_bit::kStatus, 3, {0x02, 0x06, 0x04}, NetItem::kNoIndex, NetValue::Number},
    {net_bit::kSubStatus, 3, {0x02, 0x06, 0x05}, NetItem::kNoIndex, NetValue::Number},
    {net_bit::kEmulationCount, 2, {0x02, 0x0B}, NetItem::kNoIndex, NetValue::Number},
    {net_bit::kEmulationName, 4, {0x02, 0x0B, kIi, 0x01}, 2, NetValue::Text},
    {net_bit::kEmulationVersion, 4, {0x02, 0x0B, kIi, 0x03}, 2, NetValue::Text},
    {net_bit::kTrayCount, 2, {0x02, 0x07}, NetItem::kNoIndex, NetValue::Number},
    {net_bit::kTrayName, 5, {0x02, 0x07, 0x00, kIi, 0x01}, 3, NetValue::Text},
    {net_bit::kTrayPaper, 6, {0x02, 0x07, 0x00, kIi, 0x04, 0x01}, 3, NetValue::Text},
    {net_bit::kCurrentTray, 2, {0x02, 0x08}, NetItem::kNoIndex, NetValue::Number},
    {net_bit::kOptions, 3, {0x02, 0x13, 0x01}, NetItem::kNoIndex, NetValue::Text},
    {net_bit::kCurrentEmulation, 2, {0x02, 0x0C}, NetItem::kNoIndex, NetValue::Number},
    {net_bit::kMemory, 3, {0x02, 0x12, 0x01}, NetItem::kNoIndex, NetValue::Number},
    {net_bit::kBinCount, 2, {0x02, 0x09}, NetItem::kNoIndex, NetValue::Number},
    {net_bit::kBinName, 5, {0x02, 0x09, 0x00, kIi, 0x01}, 3, NetValue::Text},
    {net_bit::kBinStatus, 5, {0x02, 0x09, 0x00, kIi, 0x03}, 3, NetValue::Number},
    {net_bit::kTrayCondition, 5, {0x02, 0x07, 0x00, kIi, 0x03}, 3, NetValue::Number},
    {net_bit::kFontCount, 2, {0x02, 0x14}, NetItem::kNoIndex, NetValue::Number},
    {net_bit::kFontName, 5, {0x02, 0x14, 0x00, kIi, 0x01}, 3, NetValue::Text},
};

// The order in which a request lists the wanted items.
inline constexpr uint32_t kRequestOrder[] = {
    0x1,      0x4,      0x8,      0x1000,    0x2,       0x100,   0x200, 0x400, 0x800000, 0x800,
    0x100000, 0x200000, 0x400000, 0x2000000, 0x4000000, 0x80000, 0x10,  0x20,  0x40000,  0x40,
};

// The order in which a reply's identifiers are compared with the table.
inline constexpr uint32_t kReplyMatchOrder[] = {
    0x1,      0x2, 0x80000, 0x10,  0x20,   0x40000,  0x40,     0x100,    0x200,     0x400,
    0x800000, 0x4, 0x8,     0x800, 0x1000, 0x100000, 0x200000, 0x400000, 0x2000000, 0x4000000,
};

// The table row of an item bit, or null for bits without an item.
constexpr const NetItem* FindNetItem(uint32_t bit) {
    for (const NetItem& item : kNetItems) {
        if (item.bit == bit) {
            return &item;
        }
    }
    return nullptr;
}

// The mask bit whose count gives the number of indices of a per-index item,
// 0 for single items.
constexpr uint32_t CountBitOf(uint32_t bit) {
    switch (bit) {
        case net_bit::kEmulationName:
        case net_bit::kEmulationVersion:
            return net_bit::kEmulationCount;
        case net_bit::kTrayName:
        case net_bit::kTrayPaper:
        case net_bit::kTrayCondition:
            return net_bit::kTrayCount;
        case net_bit::kBinName:
        case net_bit::kBinStatus:
            return net_bit::kBinCount;
        case net_bit::kFontName:
            return net_bit::kFontCount;
        default:
            return 0;
    }
}
