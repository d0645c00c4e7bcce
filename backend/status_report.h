// What the printer says about itself unprompted on the parallel port while
// it prints: the status reply
//
//   ESC 'S' '@' STATUS CR SUB-STATUS [CR TRAY] (ESC ' ' | ESC next reply)
//
// STATUS is a number or a comma list ("40,44"); SUB-STATUS 0 means ready.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ksvbackend {

struct PrinterState {
    std::vector<uint32_t> codes;  // one status code, or the numbers of a list
    uint32_t subStatus = 0;       // 0: ready; else busy
    uint32_t paperSource = 0;     // tray code of the service's vocabulary, 0 unknown

    bool operator==(const PrinterState&) const = default;
};

// The state of the last complete status reply in bytes; nothing when there
// is none (or it is malformed).
std::optional<PrinterState> ParseStatusReport(std::string_view bytes);

// The status value of the service's record: the one code, or for a list
// 107 + (sum of the numbers modulo 65536) << 16.
uint32_t StatusValue(const PrinterState& state);

}  // namespace ksvbackend
