// Reading the default printer's port from the profile.
#include "service/ports/default_printer.h"

#include <cstring>

#include "platform/win32.h"
#include "service/ports/error_codes.h"

namespace {

// Reads the default printer's entry from the profile and cuts out its third comma-separated field
// as the port name.
constexpr DWORD kProfileValueBytes = 512;
constexpr const char* kUnsetDefaultPort = "LPT1:";

}  // namespace

void DefaultPrinterPort(PortTable& table, char* out) {
    lstrcpyA(out, kUnsetDefaultPort);
    char value[kProfileValueBytes];
    GetProfileStringA("windows", "device", "", value, sizeof value);
    if (value[0] == '\0') {
        RecordManualError(table, kManualNoDefaultPrinter);
        return;
    }
    // printer name, driver name, port
    const char* firstComma = std::strchr(value, ',');
    const char* secondComma = firstComma != nullptr ? std::strchr(firstComma + 1, ',') : nullptr;
    // Drops the preset "LPT1:", so an entry with too few commas gives an empty name.
    out[0] = '\0';
    if (secondComma != nullptr) {
        const char* port = secondComma + 1;
        size_t n = std::strcspn(port, ",");
        // The size counts the terminator: "LPT1:" has n = 5 and passes 6. A longer field is cut to
        // kPortNameBytes - 1 characters.
        lstrcpynA(out, port, static_cast<INT>(n + 1 < kPortNameBytes ? n + 1 : kPortNameBytes));
    }
    ClearManualError(table, kManualNoDefaultPrinter);
}
