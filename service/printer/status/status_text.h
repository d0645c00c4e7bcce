// Status texts (Shift-JIS) and the status part of a log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ksv/status_codes.h"
#include "service/printer/status/printer_status.h"

struct StatusTextRow {
    uint32_t first;  // the row stands for the codes first..last
    uint32_t last;
    const char* text;
};

// The built-in texts of the contract, searched from the first row for the
// whole 32-bit status; codes 14 and 15 have none, and list and set statuses
// never match.
inline constexpr StatusTextRow kStatusTexts[] = {KSV_STATUS_TEXT_ROWS(KSV_STATUS_TEXT_ROW)};

inline constexpr char kUnknownStatusText[] = KSV_UNKNOWN_STATUS_TEXT;

inline constexpr size_t kStatusTextSize = 256;

// The text for the record's status into out: the caller's text when given
// (cut at a character boundary to fit), else the model data library's, else
// the built-in table's, else kUnknownStatusText. Always NUL-terminated.
void StatusText(const PrinterStatus& record, const char* callerText, char (&out)[kStatusTextSize]);

// "  Status: %d, " with the whole status as a signed number, or for a set
// status (low byte 106) "  Status: " with "40," .. "46," for each of bits
// 16 to 22 that is set, then " ".
std::string StatusLine(const PrinterStatus& record);
