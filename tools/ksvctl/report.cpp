// Printing replies field by field, in the contract's layouts.
#include "tools/ksvctl/report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ksv/ksv.h"
#include "tools/ksvctl/client.h"
#include "tools/ksvctl/fields.h"

namespace ksvctl {
namespace {

// strnlen stops at the field's size, so a text that fills its field without a terminator is not
// read beyond it. What follows the first zero byte is dropped.
std::string field_text(const char* bytes, size_t size) {
    return ToUtf8(std::string(bytes, strnlen(bytes, size)));
}

// The reply as its record, when it is large enough to hold one.
template <typename Record>
bool as_record(const std::vector<uint8_t>& bytes, Record& record) {
    if (bytes.size() < sizeof record) {
        return false;
    }
    std::memcpy(&record, bytes.data(), sizeof record);
    return true;
}

void print_status(uint32_t status) {
    // A status without a text gives null, which a std::string cannot be built from. Such a status
    // shows its number and an empty text.
    const char* text = ksv_status_text(status);
    StatusField(status, ToUtf8(text != nullptr ? text : ""));
}

}  // namespace

void PrintResult(LRESULT result) {
    Field("result", static_cast<int64_t>(result));
}

void PrintHandle(uint32_t handle) {
    HandleField(handle);
}

// Sixteen bytes to a line, each line led by its offset in hex. Eighteen bytes give a line "00000:"
// with sixteen values and a line "00010:" with two.
void PrintRaw(const std::vector<uint8_t>& bytes) {
    std::string lines;
    // Holds one piece at a time, the longest being an offset: at most 16 digits for a 64-bit size,
    // the colon and the terminator.
    char text[24];
    for (size_t i = 0; i < bytes.size(); i += 16) {
        std::snprintf(text, sizeof text, "%05zx:", i);
        lines += text;
        for (size_t j = i; j < i + 16 && j < bytes.size(); ++j) {
            std::snprintf(text, sizeof text, " %02x", bytes[j]);
            lines += text;
        }
        lines += "\n";
    }
    // An empty reply prints nothing, not even an empty "raw" in JSON. The return also keeps
    // pop_back from running on an empty string.
    if (lines.empty()) {
        return;
    }
    // RawField ends the text with a line break of its own.
    lines.pop_back();
    RawField(lines);
}

void PrintPortContext(const std::vector<uint8_t>& bytes) {
    KsvPortContext c;
    if (!as_record(bytes, c)) {
        return;
    }
    Field("portName", field_text(c.portName, sizeof c.portName));
    Field("portId", static_cast<int64_t>(c.portId));
    Field("opened", static_cast<int64_t>(c.opened));
    Field("openCount", static_cast<int64_t>(c.openCount));
    // A bare number, unlike the geterror reply, which adds the meaning through ErrorField.
    Field("lastError", static_cast<int64_t>(c.lastError));
    Field("watchTimer", static_cast<int64_t>(c.watchTimer));
    Field("watchInterval", static_cast<int64_t>(c.watchInterval));
    Field("isLocal", static_cast<int64_t>(c.isLocal));
    Field("suspended", static_cast<int64_t>(c.suspended));
    Field("statusValid", static_cast<int64_t>(c.statusValid));
    Field("needFullStatus", static_cast<int64_t>(c.needFullStatus));
    Field("needInfoRead", static_cast<int64_t>(c.needInfoRead));
    // The fields of the nested printer status are printed at the same level as the port's own.
    // Names must stay distinct across both, or one would replace the other in JSON.
    Field("status", static_cast<int64_t>(c.printerStatus.status));
    Field("subStatus", static_cast<int64_t>(c.printerStatus.subStatus));
    Field("portIsLocal", static_cast<int64_t>(c.printerStatus.portIsLocal));
    Field("modelName", field_text(c.printerStatus.modelName, sizeof c.printerStatus.modelName));
}

void PrintLogSettings(const std::vector<uint8_t>& bytes) {
    KsvLogSettings s;
    if (!as_record(bytes, s)) {
        return;
    }
    Field("log", field_text(s.logPath, sizeof s.logPath));
    Field("backup", field_text(s.backupPath, sizeof s.backupPath));
    Field("limit", static_cast<int64_t>(s.sizeLimit));
}

void PrintPrinterStatus(const std::vector<uint8_t>& bytes) {
    KsvPrinterStatus r;
    if (!as_record(bytes, r)) {
        return;
    }
    print_status(r.status);
    Field("subStatus", static_cast<int64_t>(r.subStatus));
    Field("paperSource", static_cast<int64_t>(r.paperSource));
    Field("modelName", field_text(r.modelName, sizeof r.modelName));
    Field("maker", field_text(r.maker, sizeof r.maker));
    Field("description", field_text(r.description, sizeof r.description));
    Field("modelClass", static_cast<int64_t>(r.modelClass));
    Field("readyFlag", static_cast<int64_t>(r.readyFlag));
    Field("errorFlag", static_cast<int64_t>(r.errorFlag));
    Field("printingFlag", static_cast<int64_t>(r.printingFlag));
    Field("portIsLocal", static_cast<int64_t>(r.portIsLocal));
}

void PrintModelReply(const std::vector<uint8_t>& bytes) {
    // The reply fills the first bytes of a record only.
    if (bytes.size() < KSV_MODEL_REPLY_BYTES) {
        return;
    }
    // Zeroed first, because the copy covers only the start of the record and a text field must not
    // be read from unset memory.
    KsvPrinterStatus r{};
    std::memcpy(&r, bytes.data(), KSV_MODEL_REPLY_BYTES);
    print_status(r.status);
    Field("modelName", field_text(r.modelName, sizeof r.modelName));
    Field("description", field_text(r.description, sizeof r.description));
}

void PrintSuspendReply(const std::vector<uint8_t>& bytes) {
    KsvSuspendReply r;
    if (!as_record(bytes, r)) {
        return;
    }
    print_status(r.status);
    Field("subStatus", static_cast<int64_t>(r.subStatus));
    Field("paperSource", static_cast<int64_t>(r.paperSource));
    Field("modelClass", static_cast<int64_t>(r.modelClass));
}

// The row macros of the contract call the given macro once per row, so a code added there shows up
// here by itself. The lines go straight to printf, not through the fields, and parse refuses
// --json for this command.
void PrintErrorCodes() {
#define KSVCTL_ERROR_LINE(code, meaning) std::printf("%u: %s\n", code, meaning);
    KSV_ERROR_ROWS(KSVCTL_ERROR_LINE)
#undef KSVCTL_ERROR_LINE
#define KSVCTL_MANUAL_LINE(code, text) \
    std::printf("manual %u: %s\n", static_cast<unsigned>(code), ToUtf8(text).c_str());
    KSV_MANUAL_ERROR_TEXT_ROWS(KSVCTL_MANUAL_LINE)
#undef KSVCTL_MANUAL_LINE
}

// Works on a copy and writes settings only at the very end, so on false the caller's bytes are
// unchanged. An option given twice keeps its last value.
bool UpdateLogSettings(const std::vector<const char*>& words, std::vector<uint8_t>& settings) {
    KsvLogSettings s{};
    // Settings too short for a record are not used at all; the changes then apply to a zeroed one.
    if (settings.size() >= sizeof s) {
        std::memcpy(&s, settings.data(), sizeof s);
    }
    for (size_t i = 0; i < words.size(); i += 2) {
        // An option at the end without its value fails, which keeps words[i + 1] within the list.
        if (i + 1 >= words.size()) {
            return false;
        }
        const std::string option = words[i];
        const char* value = words[i + 1];
        if (option == "--log" || option == "--backup") {
            // A path of exactly KSV_LOG_PATH_BYTES characters is refused too, since the terminator
            // needs the last byte.
            if (std::strlen(value) >= KSV_LOG_PATH_BYTES) {
                return false;
            }
            char* field = option == "--log" ? s.logPath : s.backupPath;
            // Clears the whole field, so no tail of a longer old path stays behind the new one in
            // the record that is sent.
            std::memset(field, 0, KSV_LOG_PATH_BYTES);
            std::strcpy(field, value);
        } else if (option == "--limit") {
            char* end = nullptr;
            unsigned long limit = std::strtoul(value, &end, 0);
            // An empty value has to be tested by itself: strtoul converts nothing, returns 0 and
            // leaves end at the terminator, which looks like a valid 0. Base 0 lets "0x400" stand
            // for 1024.
            if (*value == '\0' || *end != '\0' || limit > 0xFFFFFFFFul) {
                return false;
            }
            s.sizeLimit = static_cast<uint32_t>(limit);
        } else {
            return false;
        }
    }
    const uint8_t* record = reinterpret_cast<const uint8_t*>(&s);
    settings.assign(record, record + sizeof s);
    return true;
}

}  // namespace ksvctl
