// Drives device-ID decoding with arbitrary IDs of any length; every field
// must stay terminated and every count in bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "service/printer/parallel/parallel_device_id.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool Terminated(const char* text, size_t size) {
    return std::memchr(text, 0, size) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrinterStatus info{};
    uint32_t keys = 0;
    bool accepted = ParseDeviceId(reinterpret_cast<const char*>(data), size, info, keys);
    Check(accepted == (keys == kDeviceIdAllKeys));
    Check(keys <= kDeviceIdAllKeys);
    Check(info.emulationCount <= PrinterStatus::kEmulations);
    Check(Terminated(info.maker, sizeof info.maker));
    Check(Terminated(info.modelName, sizeof info.modelName));
    Check(Terminated(info.description, sizeof info.description));
    return 0;
}
