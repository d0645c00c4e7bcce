// The printing system's printer-state-reasons for the printer's status
// codes, and the STATE: messages that move cupsd from one set to the next.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "backend/status_report.h"

namespace ksvbackend {

// The reasons (keyword with its -error, -warning or -report severity) that
// the state stands for; none for a healthy or merely busy printer.
std::set<std::string> ReasonsOf(const PrinterState& state);

// The messages that take cupsd from the reasons of `before` to those of
// `after`: "STATE: -..." for reasons that ended, then "STATE: +..." for new
// ones; none when the sets are equal.
std::vector<std::string> StateChanges(const std::set<std::string>& before,
                                      const std::set<std::string>& after);

}  // namespace ksvbackend
