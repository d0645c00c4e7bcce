// Status codes to printer-state-reasons, from one table.
#include "backend/state_reasons.h"

#include "ksv/status_codes.h"

namespace ksvbackend {
namespace {

// One row per range of status codes, searched from the top. Severity says
// what the condition does to printing: -error stops it until someone acts,
// -warning lets it go on, -report is information.
struct ReasonRow {
    uint32_t first;
    uint32_t last;
    const char* reason;  // nullptr: no reason
};

constexpr ReasonRow kReasonRows[] = {
    {0, 0, nullptr},                       // no error
    {1, 1, "media-empty-warning"},         // out of paper in a tray not in use
    {4, 4, "toner-low-warning"},           // toner magazine due for replacement
    {8, 8, "opc-near-eol-warning"},        // photoconductor unit due for replacement
    {17, 17, "fuser-under-temp-report"},   // warming up
    {27, 27, "media-needed-error"},        // paper size error
    {30, 30, "input-tray-missing-error"},  // paper tray not set correctly
    {31, 31, "media-needed-error"},        // paper size error
    {32, 32, "media-empty-error"},         // out of paper
    {33, 33, "input-tray-missing-error"},  // paper tray not set correctly
    {36, 36, "cover-open-error"},          // cover open
    {40, 40, "toner-empty-error"},         // toner magazine missing or not set
    {44, 46, "media-jam-error"},           // paper jam (feed, inside, output)
    {48, 64, "other-error"},               // hardware error
    {KSV_STATUS_PRINTING, KSV_STATUS_PRINTING, nullptr},
    {98, 98, "other-error"},  // undecodable data
    {KSV_STATUS_NO_COMMUNICATION, KSV_STATUS_NO_COMMUNICATION, "offline-report"},
    {0, KSV_LAST_NON_ERROR_STATUS, nullptr},  // other plain states
    {0, 0xFFFFFFFFu, "other-error"},          // any other error state
};

const char* ReasonOf(uint32_t code) {
    for (const ReasonRow& row : kReasonRows) {
        if (code >= row.first && code <= row.last) {
            return row.reason;
        }
    }
    return nullptr;
}

// "STATE: -a,b": the sign applies to every reason of the line.
std::string Joined(char sign, const std::vector<std::string>& reasons) {
    std::string line = std::string("STATE: ") + sign;
    for (size_t i = 0; i < reasons.size(); ++i) {
        line += (i == 0 ? "" : ",") + reasons[i];
    }
    return line;
}

}  // namespace

std::set<std::string> ReasonsOf(const PrinterState& state) {
    std::set<std::string> reasons;
    for (uint32_t code : state.codes) {
        if (const char* reason = ReasonOf(code)) {
            reasons.insert(reason);
        }
    }
    return reasons;
}

std::vector<std::string> StateChanges(const std::set<std::string>& before,
                                      const std::set<std::string>& after) {
    std::vector<std::string> ended;
    std::vector<std::string> began;
    for (const std::string& reason : before) {
        if (after.count(reason) == 0) {
            ended.push_back(reason);
        }
    }
    for (const std::string& reason : after) {
        if (before.count(reason) == 0) {
            began.push_back(reason);
        }
    }
    std::vector<std::string> lines;
    if (!ended.empty()) {
        lines.push_back(Joined('-', ended));
    }
    if (!began.empty()) {
        lines.push_back(Joined('+', began));
    }
    return lines;
}

}  // namespace ksvbackend
