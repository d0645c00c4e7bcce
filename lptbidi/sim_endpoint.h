// The loopback TCP endpoint of a simulated printer, "A.B.C.D:PORT", as the
// "sim:tcp:" form of WIN.INI names it and printersim's --lpt-tcp takes it.
//
// The simulator protocol has no authentication, so only the loopback range
// 127.0.0.0/8 is accepted, written as four decimal numbers (no host names,
// no short forms such as "127.1"); PORT is decimal, at most 65535.
#pragma once

#include <cstdint>
#include <string_view>

namespace lptsim {

struct LoopbackEndpoint {
    uint32_t address = 0;  // host order: 127 in the top byte
    uint16_t port = 0;     // 0 only where the caller lets the system choose
};

namespace endpoint_detail {

// A decimal number of one to `digits` digits no greater than `most`, taken
// from the front of `text`.
inline bool TakeNumber(std::string_view& text, size_t digits, uint32_t most, uint32_t& value) {
    size_t length = 0;
    value = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9') {
        if (++length > digits) {
            return false;
        }
        value = value * 10 + static_cast<uint32_t>(text[length - 1] - '0');
    }
    text.remove_prefix(length);
    return length != 0 && value <= most;
}

inline bool TakeChar(std::string_view& text, char wanted) {
    if (text.empty() || text.front() != wanted) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

}  // namespace endpoint_detail

// Parses "A.B.C.D:PORT"; false for any other text or an address outside
// 127.0.0.0/8.
inline bool ParseLoopbackEndpoint(std::string_view text, LoopbackEndpoint& endpoint) {
    uint32_t address = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t byte = 0;
        if ((i != 0 && !endpoint_detail::TakeChar(text, '.')) ||
            !endpoint_detail::TakeNumber(text, 3, 255, byte)) {
            return false;
        }
        address = address << 8 | byte;
    }
    uint32_t port = 0;
    if (!endpoint_detail::TakeChar(text, ':') ||
        !endpoint_detail::TakeNumber(text, 5, 65535, port) || !text.empty() ||
        address >> 24 != 127) {
        return false;
    }
    endpoint.address = address;
    endpoint.port = static_cast<uint16_t>(port);
    return true;
}

}  // namespace lptsim
