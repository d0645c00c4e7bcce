// Reading and decoding the printer's device ID.
#include "service/printer/parallel/parallel_device_id.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "service/printer/status/vocabulary.h"

namespace {

// The value after the first occurrence of the key, up to the next ';';
// false when the key is missing, ends the text, or has no ';' after it.
bool KeyValue(std::string_view id, std::string_view key, std::string_view& value) {
    size_t at = id.find(key);
    if (at == std::string_view::npos || at + key.size() >= id.size()) {
        return false;
    }
    std::string_view rest = id.substr(at + key.size());
    size_t end = rest.find(';');
    if (end == std::string_view::npos) {
        return false;
    }
    value = rest.substr(0, end);
    return true;
}

void CopyText(char* field, size_t size, std::string_view text) {
    size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

}  // namespace

bool ParseDeviceId(ParallelChannel& channel, uint32_t& keysFound) {
    PrinterStatus& info = channel.info;
    channel.deviceIdLength = std::min(channel.deviceIdLength, ParallelChannel::kBufferSize);
    channel.deviceId[channel.deviceIdLength] = '\0';
    info.modelName[0] = '\0';
    info.maker[0] = '\0';
    info.emulationCount = 0;
    keysFound = 0;
    if (channel.deviceIdLength == 0) {
        return false;
    }
    // The text ends at its first NUL, as the printer's string does.
    const std::string_view id(channel.deviceId);
    // An absent "CMD:" must not leave an older buffer content to be split.
    channel.workBuffer[0] = '\0';
    char scratch[ParallelChannel::kBufferSize];

    struct Key {
        std::string_view text;
        uint32_t bit;
        char* field;
        size_t size;
    };
    const Key keys[] = {
        {"MFG:", kDeviceIdMfg, info.maker, sizeof info.maker},
        {"CMD:", kDeviceIdCmd, channel.workBuffer, sizeof channel.workBuffer},
        {"MDL:", kDeviceIdMdl, info.modelName, sizeof info.modelName},
        {"DES:", kDeviceIdDes, info.description, sizeof info.description},
        {"CLS:", kDeviceIdCls, scratch, sizeof scratch},
        {"CID:", kDeviceIdCid, scratch, sizeof scratch},
    };
    for (const Key& key : keys) {
        std::string_view value;
        if (KeyValue(id, key.text, value)) {
            CopyText(key.field, key.size, value);
            keysFound |= key.bit;
        }
    }

    std::string_view commands(channel.workBuffer);
    while (!commands.empty()) {
        size_t comma = commands.find(',');
        std::string_view piece = commands.substr(0, comma);
        if (!piece.empty() && info.emulationCount < PrinterStatus::kEmulations) {
            info.emulations[info.emulationCount++] = ParallelCode(Vocabulary::Emulation, piece);
        }
        commands =
            comma == std::string_view::npos ? std::string_view() : commands.substr(comma + 1);
    }
    channel.deviceIdLength = 0;
    return keysFound == kDeviceIdAllKeys;
}

bool ReadDeviceId(ParallelChannel& channel) {
    if (channel.imports->deviceId()(channel.handle, channel.deviceId, ParallelChannel::kBufferSize,
                                    &channel.deviceIdLength) == 0) {
        return false;
    }
    uint32_t keysFound = 0;
    return ParseDeviceId(channel, keysFound);
}
