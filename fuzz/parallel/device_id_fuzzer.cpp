// Drives device-ID decoding with arbitrary IDs of any length the library
// can report; every field must stay terminated and every count in bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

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
    auto channel = std::make_unique<ParallelChannel>();
    InitParallelChannel(*channel, nullptr);
    size_t length = std::min<size_t>(size, ParallelChannel::kBufferSize);
    std::memcpy(channel->deviceId, data, length);
    // A length beyond the buffer, as a faulty library might report it.
    channel->deviceIdLength =
        size > ParallelChannel::kBufferSize ? 0xFFFFFFFFu : static_cast<uint32_t>(length);
    uint32_t keys = 0;
    bool accepted = ParseDeviceId(*channel, keys);
    Check(accepted == (keys == kDeviceIdAllKeys));
    Check(keys <= kDeviceIdAllKeys);
    Check(channel->deviceIdLength == 0);
    const PrinterStatus& info = channel->info;
    Check(info.emulationCount <= PrinterStatus::kEmulations);
    Check(Terminated(info.maker, sizeof info.maker));
    Check(Terminated(info.modelName, sizeof info.modelName));
    Check(Terminated(info.description, sizeof info.description));
    Check(Terminated(channel->workBuffer, sizeof channel->workBuffer));
    return 0;
}
