// PrinterStatus: the 2400-byte record of everything learnt about the printer
// on one port. It is copied verbatim to clients and handed to the model data
// libraries, so every offset is part of the interface. Arrays are 0-based
// here; the printer's 1-based index k lands in element k - 1.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct TrayEntry {
    uint32_t trayCode;
    uint32_t paperSize;
};

struct TrayLevel {
    uint32_t trayCode;
    uint32_t level;
};

struct BinEntry {
    uint32_t binCode;
    uint32_t binStatus;
};

struct PrinterStatus {
    static constexpr size_t kEmulations = 32;
    static constexpr size_t kFonts = 32;
    static constexpr size_t kTrays = 64;
    static constexpr size_t kTrayLevels = 16;
    static constexpr size_t kBins = 16;
    static constexpr size_t kStatusList = 32;
    static constexpr size_t kVersionText = 16;
    static constexpr size_t kModelName = 256;
    static constexpr size_t kMaker = 16;
    static constexpr size_t kDescription = 256;

    uint32_t status;
    uint32_t subStatus;
    uint32_t paperSource;
    uint32_t duplexUnit;
    uint32_t memorySize;
    char versionText1[kVersionText];
    char versionText2[kVersionText];
    char versionText3[kVersionText];
    uint32_t activeEmulation;
    uint32_t emulations[kEmulations];
    uint32_t emulationCount;
    uint32_t fonts[kFonts];
    uint32_t fontCount;
    TrayEntry trays[kTrays];
    uint32_t trayCount;
    char modelName[kModelName];
    char maker[kMaker];
    char description[kDescription];
    uint8_t modelClass;
    uint8_t readyFlag;
    uint8_t errorFlag;
    uint8_t printingFlag;
    uint32_t recordSize;
    uint8_t reserved1388[8];
    uint32_t status14Latch;
    uint8_t reserved1400[24];
    TrayLevel trayLevels[kTrayLevels];
    uint32_t trayLevelCount;
    BinEntry bins[kBins];
    uint32_t binCount;
    uint32_t optDuplex;
    uint32_t optHardDisk;
    uint32_t optMemorySort;
    uint32_t optA;
    uint32_t optO;
    uint32_t optSorter;
    uint32_t optFinisher;
    uint8_t reserved1716[4];
    uint32_t statusList[kStatusList];
    uint32_t statusListCount;
    uint32_t portIsLocal;
    uint8_t reserved1856[544];
};

#pragma pack(pop)

static_assert(sizeof(PrinterStatus) == 2400);
static_assert(offsetof(PrinterStatus, status) == 0);
static_assert(offsetof(PrinterStatus, subStatus) == 4);
static_assert(offsetof(PrinterStatus, paperSource) == 8);
static_assert(offsetof(PrinterStatus, duplexUnit) == 12);
static_assert(offsetof(PrinterStatus, memorySize) == 16);
static_assert(offsetof(PrinterStatus, versionText1) == 20);
static_assert(offsetof(PrinterStatus, versionText2) == 36);
static_assert(offsetof(PrinterStatus, versionText3) == 52);
static_assert(offsetof(PrinterStatus, activeEmulation) == 68);
static_assert(offsetof(PrinterStatus, emulations) == 72);
static_assert(offsetof(PrinterStatus, emulationCount) == 200);
static_assert(offsetof(PrinterStatus, fonts) == 204);
static_assert(offsetof(PrinterStatus, fontCount) == 332);
static_assert(offsetof(PrinterStatus, trays) == 336);
static_assert(offsetof(PrinterStatus, trayCount) == 848);
static_assert(offsetof(PrinterStatus, modelName) == 852);
static_assert(offsetof(PrinterStatus, maker) == 1108);
static_assert(offsetof(PrinterStatus, description) == 1124);
static_assert(offsetof(PrinterStatus, modelClass) == 1380);
static_assert(offsetof(PrinterStatus, readyFlag) == 1381);
static_assert(offsetof(PrinterStatus, errorFlag) == 1382);
static_assert(offsetof(PrinterStatus, printingFlag) == 1383);
static_assert(offsetof(PrinterStatus, recordSize) == 1384);
static_assert(offsetof(PrinterStatus, status14Latch) == 1396);
static_assert(offsetof(PrinterStatus, trayLevels) == 1424);
static_assert(offsetof(PrinterStatus, trayLevelCount) == 1552);
static_assert(offsetof(PrinterStatus, bins) == 1556);
static_assert(offsetof(PrinterStatus, binCount) == 1684);
static_assert(offsetof(PrinterStatus, optDuplex) == 1688);
static_assert(offsetof(PrinterStatus, optHardDisk) == 1692);
static_assert(offsetof(PrinterStatus, optMemorySort) == 1696);
static_assert(offsetof(PrinterStatus, optA) == 1700);
static_assert(offsetof(PrinterStatus, optO) == 1704);
static_assert(offsetof(PrinterStatus, optSorter) == 1708);
static_assert(offsetof(PrinterStatus, optFinisher) == 1712);
static_assert(offsetof(PrinterStatus, statusList) == 1720);
static_assert(offsetof(PrinterStatus, statusListCount) == 1848);
static_assert(offsetof(PrinterStatus, portIsLocal) == 1852);
