// Byte builders for network datagram tests: identifiers, text and number
// values, reply blocks.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "service/printer/network/net_records.h"
#include "service/printer/status/printer_status.h"
#include "service/printer/status/status_ops.h"

namespace net_test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) {
        out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An identifier (length byte first) followed by a text value of `text` and
// its NUL; `extraLength` lets a test claim more bytes than it gives.
inline Bytes text_item(const Bytes& id, const std::string& text, bool withNul = true) {
    const size_t size = text.size() + (withNul ? 1 : 0);
    Bytes out = id + bytes({static_cast<int>(size >> 8), static_cast<int>(size & 0xFF)});
    out.insert(out.end(), text.begin(), text.end());
    if (withNul) {
        out.push_back(0);
    }
    return out;
}

// An identifier followed by a number value of `width` bytes.
inline Bytes number_item(const Bytes& id, uint32_t value, int width) {
    Bytes out = id + bytes({width >> 8, width & 0xFF});
    for (int i = width - 1; i >= 0; --i) {
        out.push_back(static_cast<uint8_t>(i < 4 ? value >> (8 * i) : 0));
    }
    return out;
}

// One reply block: "vqk" 04 02, the item count, the items.
inline Bytes block(uint8_t count, const Bytes& items) {
    return bytes({'v', 'q', 'k', 4, 2, count}) + items;
}

inline Bytes index_id(Bytes id, size_t at, int index) {
    id[at] = static_cast<uint8_t>(index);
    return id;
}

// A reset record and a query that knows the given items.
struct Port {
    PrinterStatus record{};
    NetQuery query{};
    Port() { ResetPrinterStatus(record); }
};

}  // namespace net_test
