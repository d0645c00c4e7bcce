// The per-port status log: a text file opened for each entry, with a banner
// at the top, one line per start, end and status change, and rotation to a
// backup file beyond the size limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "service/printer/status/log_settings.h"
#include "service/printer/status/printer_status.h"

// Five lines of 53 characters, each with CR LF.
inline constexpr std::string_view kLogBanner =
    "*****************************************************\r\n"
    "*****                                           *****\r\n"
    "*****     TAVRO Printer Wardex Logging File     *****\r\n"
    "*****                                           *****\r\n"
    "*****************************************************\r\n";
static_assert(kLogBanner.size() == 275);

inline constexpr std::string_view kLogStartText = "  ***** LOGGING START *****\r\n";
inline constexpr std::string_view kLogEndText = "  ***** LOGGING END *****\r\n";
inline constexpr char kDefaultLogName[] = "TAVWRDEX.LOG";
inline constexpr uint32_t kDefaultLogSizeLimit = 0x7FFF;

// Each opens the log (creating it with the banner when missing), writes one
// line and closes it again; a log that cannot be opened or created is not
// written. The status entry rotates the log when it grew beyond the limit.
void LogStartEntry(LogSettings& settings);
void LogEndEntry(LogSettings& settings);
// text: the caller's status text, or null for the record's own.
void LogStatusEntry(LogSettings& settings, const PrinterStatus& record, const char* text);

// The effective log path; an empty logPath is filled with the default (the
// system directory, a backslash and kDefaultLogName).
const char* LogPath(LogSettings& settings);

// The effective backup path: backupPath when set, else the log path up to
// its first "." followed by ".bak", stored in backupPath. Null when none can
// be formed (no "." after the first character, or it lies at 516 or later)
// or it would name the log itself.
const char* BackupPath(LogSettings& settings);
