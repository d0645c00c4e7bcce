// Test fixture: a model data library that names every status, with the
// record's description, so that a test sees in the service's log that the
// service loaded it, found its entry point and handed it the record.
#include <cstdio>

#include "ksv/model_library.h"

extern "C" int32_t KSV_WINAPI WdxGetSimpleString(const KsvPrinterStatus* record, char* buffer,
                                                 uint32_t size) {
    if (record == nullptr || buffer == nullptr) {
        return 0;
    }
    const int n = std::snprintf(buffer, size, "model data for status %u of %.*s",
                                static_cast<unsigned>(record->status),
                                static_cast<int>(sizeof record->description), record->description);
    return n > 0 && static_cast<uint32_t>(n) < size ? 1 : 0;
}
