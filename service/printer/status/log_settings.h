// LogSettings: where a port's status log and its backup go, and when the log
// is rotated; copied whole to and from clients, in the contract's layout.
#pragma once

#include <cstddef>

#include "ksv/log_settings.h"

struct LogSettings : KsvLogSettings {
    static constexpr size_t kPath = KSV_LOG_PATH_BYTES;
};

static_assert(sizeof(LogSettings) == sizeof(KsvLogSettings));
