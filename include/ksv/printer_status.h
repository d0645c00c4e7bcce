/* KsvPrinterStatus: the 2400-byte record of everything the service has
 * learnt about the printer on one port. Clients receive it whole
 * (getprninfo, manprninfo), model data libraries read it, and the model
 * reply of getmodel and getbprninfo uses its layout for its first bytes.
 * Byte-packed, little-endian; bytes not named are reserved and zero.
 * Arrays are 0-based here: the printer's 1-based entry k is element k - 1. */
#ifndef KSV_PRINTER_STATUS_H
#define KSV_PRINTER_STATUS_H

#include <stdint.h>

#include "ksv/layout.h"

#define KSV_PRINTER_STATUS_BYTES 2400u

#define KSV_PRINTER_EMULATIONS 32u
#define KSV_PRINTER_FONTS 32u
#define KSV_PRINTER_TRAYS 64u
#define KSV_PRINTER_TRAY_LEVELS 16u
#define KSV_PRINTER_BINS 16u
#define KSV_PRINTER_STATUS_LIST 32u
#define KSV_VERSION_TEXT_BYTES 16u
#define KSV_MODEL_NAME_BYTES 256u
#define KSV_MAKER_BYTES 16u
#define KSV_DESCRIPTION_BYTES 256u

/* The model reply: status, modelName and description at their offsets
 * here, nothing else written; the mapping needs this many bytes. */
#define KSV_MODEL_REPLY_BYTES 1380u

/* modelClass: no class known, and the one model the service itself names. */
#define KSV_MODEL_CLASS_NONE 255u
#define KSV_MODEL_CLASS_SPECIAL 120u

#pragma pack(push, 1)

typedef struct KsvTrayEntry {
    uint32_t trayCode;
    uint32_t paperSize;
} KsvTrayEntry;

typedef struct KsvTrayLevel {
    uint32_t trayCode;
    uint32_t level; /* as reported (parallel) or percent (network) */
} KsvTrayLevel;

typedef struct KsvBinEntry {
    uint32_t binCode;
    uint32_t binStatus;
} KsvBinEntry;

typedef struct KsvPrinterStatus {
    uint32_t status; /* engine status code, see ksv/status_codes.h */
    uint32_t subStatus;
    uint32_t paperSource; /* tray code of the tray in use */
    uint32_t duplexUnit;
    uint32_t memorySize;
    char versionText1[KSV_VERSION_TEXT_BYTES];
    char versionText2[KSV_VERSION_TEXT_BYTES];
    char versionText3[KSV_VERSION_TEXT_BYTES];
    uint32_t activeEmulation;
    uint32_t emulations[KSV_PRINTER_EMULATIONS];
    uint32_t emulationCount;
    uint32_t fonts[KSV_PRINTER_FONTS];
    uint32_t fontCount;
    KsvTrayEntry trays[KSV_PRINTER_TRAYS];
    uint32_t trayCount;
    char modelName[KSV_MODEL_NAME_BYTES];
    char maker[KSV_MAKER_BYTES];
    char description[KSV_DESCRIPTION_BYTES];
    uint8_t modelClass;
    uint8_t readyFlag;
    uint8_t errorFlag;
    uint8_t printingFlag;
    uint32_t recordSize; /* always 2400 */
    uint8_t reserved1388[8];
    uint32_t status14Latch;
    uint8_t reserved1400[24];
    KsvTrayLevel trayLevels[KSV_PRINTER_TRAY_LEVELS];
    uint32_t trayLevelCount;
    KsvBinEntry bins[KSV_PRINTER_BINS];
    uint32_t binCount;
    uint32_t optDuplex;
    uint32_t optHardDisk;
    uint32_t optMemorySort;
    uint32_t optA;
    uint32_t optO;
    uint32_t optSorter;
    uint32_t optFinisher;
    uint8_t reserved1716[4];
    uint32_t statusList[KSV_PRINTER_STATUS_LIST];
    uint32_t statusListCount;
    uint32_t portIsLocal; /* 1 local parallel port, 0 network port */
    uint8_t reserved1856[544];
} KsvPrinterStatus;

#pragma pack(pop)

KSV_ASSERT_SIZE(KsvTrayEntry, 8);
KSV_ASSERT_SIZE(KsvTrayLevel, 8);
KSV_ASSERT_SIZE(KsvBinEntry, 8);
KSV_ASSERT_SIZE(KsvPrinterStatus, KSV_PRINTER_STATUS_BYTES);
KSV_ASSERT_OFFSET(KsvPrinterStatus, status, 0);
KSV_ASSERT_OFFSET(KsvPrinterStatus, subStatus, 4);
KSV_ASSERT_OFFSET(KsvPrinterStatus, paperSource, 8);
KSV_ASSERT_OFFSET(KsvPrinterStatus, duplexUnit, 12);
KSV_ASSERT_OFFSET(KsvPrinterStatus, memorySize, 16);
KSV_ASSERT_OFFSET(KsvPrinterStatus, versionText1, 20);
KSV_ASSERT_OFFSET(KsvPrinterStatus, versionText2, 36);
KSV_ASSERT_OFFSET(KsvPrinterStatus, versionText3, 52);
KSV_ASSERT_OFFSET(KsvPrinterStatus, activeEmulation, 68);
KSV_ASSERT_OFFSET(KsvPrinterStatus, emulations, 72);
KSV_ASSERT_OFFSET(KsvPrinterStatus, emulationCount, 200);
KSV_ASSERT_OFFSET(KsvPrinterStatus, fonts, 204);
KSV_ASSERT_OFFSET(KsvPrinterStatus, fontCount, 332);
KSV_ASSERT_OFFSET(KsvPrinterStatus, trays, 336);
KSV_ASSERT_OFFSET(KsvPrinterStatus, trayCount, 848);
KSV_ASSERT_OFFSET(KsvPrinterStatus, modelName, 852);
KSV_ASSERT_OFFSET(KsvPrinterStatus, maker, 1108);
KSV_ASSERT_OFFSET(KsvPrinterStatus, description, 1124);
KSV_ASSERT_OFFSET(KsvPrinterStatus, modelClass, 1380);
KSV_ASSERT_OFFSET(KsvPrinterStatus, readyFlag, 1381);
KSV_ASSERT_OFFSET(KsvPrinterStatus, errorFlag, 1382);
KSV_ASSERT_OFFSET(KsvPrinterStatus, printingFlag, 1383);
KSV_ASSERT_OFFSET(KsvPrinterStatus, recordSize, 1384);
KSV_ASSERT_OFFSET(KsvPrinterStatus, reserved1388, 1388);
KSV_ASSERT_OFFSET(KsvPrinterStatus, status14Latch, 1396);
KSV_ASSERT_OFFSET(KsvPrinterStatus, reserved1400, 1400);
KSV_ASSERT_OFFSET(KsvPrinterStatus, trayLevels, 1424);
KSV_ASSERT_OFFSET(KsvPrinterStatus, trayLevelCount, 1552);
KSV_ASSERT_OFFSET(KsvPrinterStatus, bins, 1556);
KSV_ASSERT_OFFSET(KsvPrinterStatus, binCount, 1684);
KSV_ASSERT_OFFSET(KsvPrinterStatus, optDuplex, 1688);
KSV_ASSERT_OFFSET(KsvPrinterStatus, optHardDisk, 1692);
KSV_ASSERT_OFFSET(KsvPrinterStatus, optMemorySort, 1696);
KSV_ASSERT_OFFSET(KsvPrinterStatus, optA, 1700);
KSV_ASSERT_OFFSET(KsvPrinterStatus, optO, 1704);
KSV_ASSERT_OFFSET(KsvPrinterStatus, optSorter, 1708);
KSV_ASSERT_OFFSET(KsvPrinterStatus, optFinisher, 1712);
KSV_ASSERT_OFFSET(KsvPrinterStatus, reserved1716, 1716);
KSV_ASSERT_OFFSET(KsvPrinterStatus, statusList, 1720);
KSV_ASSERT_OFFSET(KsvPrinterStatus, statusListCount, 1848);
KSV_ASSERT_OFFSET(KsvPrinterStatus, portIsLocal, 1852);
KSV_ASSERT_OFFSET(KsvPrinterStatus, reserved1856, 1856);
KSV_STATIC_ASSERT(KSV_MODEL_REPLY_BYTES ==
                      offsetof(KsvPrinterStatus, description) + KSV_DESCRIPTION_BYTES,
                  "the model reply ends with the description");

#endif
