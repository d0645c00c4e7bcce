// Bytes of a mapped view from its start, as VirtualQuery tells them; 0 when
// the address is no view.
#pragma once

#include <cstddef>

#include "platform/kernel/mapping.h"

inline size_t view_bytes(LPCVOID view) {
    MEMORY_BASIC_INFORMATION region;
    return VirtualQuery(view, &region, sizeof region) == sizeof region ? region.RegionSize : 0;
}
