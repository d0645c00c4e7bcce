// Decoding the printer's device ID.
#include "service/printer/parallel/parallel_device_id.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "service/printer/status/vocabulary.h"

namespace {

constexpr std::string_view kCommandsKey = "CMD:";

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

bool ParseDeviceId(const char* id, size_t length, PrinterStatus& info, uint32_t& keysFound) {
    info.modelName[0] = '\0';
    info.maker[0] = '\0';
    info.emulationCount = 0;
    keysFound = 0;
    if (length == 0) {
        return false;
    }
    const std::string_view text(id, strnlen(id, length));

    struct Key {
        std::string_view text;
        uint32_t bit;
        char* field;  // null: the key is only looked for
        size_t size;
    };
    const Key keys[] = {
        {"MFG:", kDeviceIdMfg, info.maker, sizeof info.maker},
        {kCommandsKey, kDeviceIdCmd, nullptr, 0},
        {"MDL:", kDeviceIdMdl, info.modelName, sizeof info.modelName},
        {"DES:", kDeviceIdDes, info.description, sizeof info.description},
        {"CLS:", kDeviceIdCls, nullptr, 0},
        {"CID:", kDeviceIdCid, nullptr, 0},
    };
    for (const Key& key : keys) {
        std::string_view value;
        if (KeyValue(text, key.text, value)) {
            if (key.field != nullptr) {
                CopyText(key.field, key.size, value);
            }
            keysFound |= key.bit;
        }
    }

    // The emulations: the commands value split at commas, empty pieces left out.
    std::string_view commands;
    KeyValue(text, kCommandsKey, commands);
    while (!commands.empty()) {
        size_t comma = commands.find(',');
        std::string_view piece = commands.substr(0, comma);
        if (!piece.empty() && info.emulationCount < PrinterStatus::kEmulations) {
            info.emulations[info.emulationCount++] = ParallelCode(Vocabulary::Emulation, piece);
        }
        commands =
            comma == std::string_view::npos ? std::string_view() : commands.substr(comma + 1);
    }
    return keysFound == kDeviceIdAllKeys;
}
