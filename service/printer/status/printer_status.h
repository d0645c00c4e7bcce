// PrinterStatus: the 2400-byte record of everything learnt about the printer
// on one port, as clients and the model data libraries see it (its layout
// is the contract's), with the array limits the service's code uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ksv/printer_status.h"

using TrayEntry = KsvTrayEntry;
using TrayLevel = KsvTrayLevel;
using BinEntry = KsvBinEntry;

struct PrinterStatus : KsvPrinterStatus {
    static constexpr size_t kEmulations = KSV_PRINTER_EMULATIONS;
    static constexpr size_t kFonts = KSV_PRINTER_FONTS;
    static constexpr size_t kTrays = KSV_PRINTER_TRAYS;
    static constexpr size_t kTrayLevels = KSV_PRINTER_TRAY_LEVELS;
    static constexpr size_t kBins = KSV_PRINTER_BINS;
    static constexpr size_t kStatusList = KSV_PRINTER_STATUS_LIST;
    static constexpr size_t kVersionText = KSV_VERSION_TEXT_BYTES;
    static constexpr size_t kModelName = KSV_MODEL_NAME_BYTES;
    static constexpr size_t kMaker = KSV_MAKER_BYTES;
    static constexpr size_t kDescription = KSV_DESCRIPTION_BYTES;
};

static_assert(sizeof(PrinterStatus) == sizeof(KsvPrinterStatus));
