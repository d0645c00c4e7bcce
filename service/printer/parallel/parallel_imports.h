// The service's imports from lptbidi, as a table indexed by ordinal. The
// library is loaded at run time as "LPTBIDI.DLL" (liblptbidi.so beside the
// program), so that a missing library refuses the parallel channel instead
// of stopping the whole service.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "lptbidi/lptbidi.h"

inline constexpr uint32_t kLptBidiDeviceId = 6;
inline constexpr uint32_t kLptBidiOpen = 7;
inline constexpr uint32_t kLptBidiClose = 8;
inline constexpr uint32_t kLptBidiWrite = 9;
inline constexpr uint32_t kLptBidiRead = 10;
inline constexpr uint32_t kLptBidiCondition = 11;

struct LptBidiExport {
    uint32_t ordinal;
    std::string_view name;
};

// Ordinal to exported name of the six imports.
inline constexpr std::array<LptBidiExport, 6> kLptBidiExports{{
    {kLptBidiDeviceId, "LptBidiDeviceId"},
    {kLptBidiOpen, "LptBidiOpen"},
    {kLptBidiClose, "LptBidiClose"},
    {kLptBidiWrite, "LptBidiWrite"},
    {kLptBidiRead, "LptBidiRead"},
    {kLptBidiCondition, "LptBidiCondition"},
}};

using LptBidiEntry = void (*)();

// Entries 6 to 11 hold the imported functions; the others stay null.
struct LptBidiImports {
    std::array<LptBidiEntry, kLptBidiCondition + 1> byOrdinal{};

    LptBidiDeviceIdProc deviceId() const {
        return reinterpret_cast<LptBidiDeviceIdProc>(byOrdinal[kLptBidiDeviceId]);
    }
    LptBidiOpenProc open() const {
        return reinterpret_cast<LptBidiOpenProc>(byOrdinal[kLptBidiOpen]);
    }
    LptBidiCloseProc close() const {
        return reinterpret_cast<LptBidiCloseProc>(byOrdinal[kLptBidiClose]);
    }
    LptBidiWriteProc write() const {
        return reinterpret_cast<LptBidiWriteProc>(byOrdinal[kLptBidiWrite]);
    }
    LptBidiReadProc read() const {
        return reinterpret_cast<LptBidiReadProc>(byOrdinal[kLptBidiRead]);
    }
    LptBidiConditionProc condition() const {
        return reinterpret_cast<LptBidiConditionProc>(byOrdinal[kLptBidiCondition]);
    }
};

// The imports, loaded on first use and kept for the life of the process;
// null when the library or one of its six exports cannot be found (a later
// call tries again).
const LptBidiImports* LptBidiImportTable();
