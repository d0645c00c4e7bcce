// LogSettings: where a port's status log and its backup go, and when the log
// is rotated. Copied whole to and from clients, so the layout is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct LogSettings {
    static constexpr size_t kPath = 520;

    char logPath[kPath];     // empty: the default, which is then stored here
    char backupPath[kPath];  // empty: the log path with ".bak", then stored here
    uint32_t sizeLimit;      // bytes beyond which the log rotates; 0: 32767
    uint32_t fileHandle;     // the open log while an entry is written, else 0
};

#pragma pack(pop)

static_assert(sizeof(LogSettings) == 1048);
static_assert(offsetof(LogSettings, logPath) == 0);
static_assert(offsetof(LogSettings, backupPath) == 520);
static_assert(offsetof(LogSettings, sizeLimit) == 1040);
static_assert(offsetof(LogSettings, fileHandle) == 1044);
