// Status texts and status lines.
#include "service/printer/status/status_text.h"

#include <cstdio>
#include <cstring>

#include "service/printer/models/model_library.h"

namespace {

constexpr uint32_t kSetStatus = 106;
constexpr uint32_t kFirstSetBit = 16;
constexpr uint32_t kLastSetBit = 22;
constexpr uint32_t kFirstSetCondition = 40;

bool shift_jis_lead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Copies at most size - 1 bytes without splitting a double-byte character.
void copy_text(const char* text, char* out, size_t size) {
    size_t n = 0;
    while (text[n] != '\0') {
        const size_t width =
            shift_jis_lead(static_cast<unsigned char>(text[n])) && text[n + 1] != '\0' ? 2 : 1;
        if (n + width > size - 1) {
            break;
        }
        n += width;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

const char* table_text(uint32_t status) {
    for (const StatusTextRow& row : kStatusTexts) {
        if (status >= row.first && status <= row.last) {
            return row.text;
        }
    }
    return kUnknownStatusText;
}

}  // namespace

void StatusText(const PrinterStatus& record, const char* callerText, char (&out)[kStatusTextSize]) {
    if (callerText != nullptr) {
        copy_text(callerText, out, sizeof out);
        return;
    }
    out[0] = '\0';
    if (StatusTextFromLibrary(record, out, sizeof out) != 0) {
        // An outside library may fill the buffer to the brim.
        out[sizeof out - 1] = '\0';
        return;
    }
    copy_text(table_text(record.status), out, sizeof out);
}

std::string StatusLine(const PrinterStatus& record) {
    if ((record.status & 0xFFu) != kSetStatus) {
        char line[32];
        std::snprintf(line, sizeof line, "  Status: %d, ", static_cast<int32_t>(record.status));
        return line;
    }
    std::string line = "  Status: ";
    for (uint32_t bit = kFirstSetBit; bit <= kLastSetBit; ++bit) {
        if ((record.status >> bit & 1u) != 0) {
            line += std::to_string(kFirstSetCondition + bit - kFirstSetBit) + ",";
        }
    }
    return line + " ";
}
