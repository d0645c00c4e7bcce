// Writing messages for cupsd and wording the printer's state.
#include "backend/cups_messages.h"

#include <cstdio>

#include "ksv/status_codes.h"
#include "tools/ksvctl/client.h"

namespace ksvbackend {

void Tell(const char* prefix, const std::string& text) {
    std::string line = std::string(prefix) + ": " + text;
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string StatusText(const PrinterState& state) {
    std::string text;
    for (uint32_t code : state.codes) {
        const char* known = ksv_status_text(code);
        if (!text.empty()) {
            text += ", ";
        }
        text += known != nullptr ? ksvctl::ToUtf8(known) : KSV_UNKNOWN_STATUS_TEXT;
        text += " (" + std::to_string(code) + ")";
    }
    if (state.subStatus != 0) {
        text += text.empty() ? "busy" : ", busy";
    }
    return text;
}

}  // namespace ksvbackend
