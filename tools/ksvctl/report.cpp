// Printing replies field by field, in the contract's layouts.
#include "tools/ksvctl/report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ksv/ksv.h"
#include "tools/ksvctl/client.h"

namespace ksvctl {
namespace {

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
    const char* text = ksv_status_text(status);
    std::printf("status: %u %s\n", status, ToUtf8(text != nullptr ? text : "").c_str());
}

}  // namespace

void PrintResult(LRESULT result) {
    std::printf("result: %d\n", result);
}

void PrintHandle(uint32_t handle) {
    std::printf("handle: 0x%08x (port %u, open count %u)\n", handle, KSV_PORT_ID_OF(handle),
                KSV_OPEN_COUNT_OF(handle));
}

void PrintRaw(const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); i += 16) {
        std::printf("%05zx:", i);
        for (size_t j = i; j < i + 16 && j < bytes.size(); ++j) {
            std::printf(" %02x", bytes[j]);
        }
        std::printf("\n");
    }
}

void PrintPortContext(const std::vector<uint8_t>& bytes) {
    KsvPortContext c;
    if (!as_record(bytes, c)) {
        return;
    }
    std::printf("portName: %s\n", field_text(c.portName, sizeof c.portName).c_str());
    std::printf("portId: %u\nopened: %u\nopenCount: %u\nlastError: %u\n", c.portId, c.opened,
                c.openCount, c.lastError);
    std::printf("watchTimer: %u\nwatchInterval: %u\nisLocal: %u\nsuspended: %u\n", c.watchTimer,
                c.watchInterval, c.isLocal, c.suspended);
    std::printf("statusValid: %u\nneedFullStatus: %u\nneedInfoRead: %u\n", c.statusValid,
                c.needFullStatus, c.needInfoRead);
    std::printf("status: %u\nsubStatus: %u\nportIsLocal: %u\n", c.printerStatus.status,
                c.printerStatus.subStatus, c.printerStatus.portIsLocal);
    std::printf("modelName: %s\n",
                field_text(c.printerStatus.modelName, sizeof c.printerStatus.modelName).c_str());
}

void PrintLogSettings(const std::vector<uint8_t>& bytes) {
    KsvLogSettings s;
    if (!as_record(bytes, s)) {
        return;
    }
    std::printf("log: %s\nbackup: %s\nlimit: %u\n", field_text(s.logPath, sizeof s.logPath).c_str(),
                field_text(s.backupPath, sizeof s.backupPath).c_str(), s.sizeLimit);
}

void PrintPrinterStatus(const std::vector<uint8_t>& bytes) {
    KsvPrinterStatus r;
    if (!as_record(bytes, r)) {
        return;
    }
    print_status(r.status);
    std::printf("subStatus: %u\npaperSource: %u\n", r.subStatus, r.paperSource);
    std::printf("modelName: %s\n", field_text(r.modelName, sizeof r.modelName).c_str());
    std::printf("maker: %s\n", field_text(r.maker, sizeof r.maker).c_str());
    std::printf("description: %s\n", field_text(r.description, sizeof r.description).c_str());
    std::printf("modelClass: %u\nreadyFlag: %u\nerrorFlag: %u\nprintingFlag: %u\n", r.modelClass,
                r.readyFlag, r.errorFlag, r.printingFlag);
    std::printf("portIsLocal: %u\n", r.portIsLocal);
}

void PrintModelReply(const std::vector<uint8_t>& bytes) {
    // The reply fills the first bytes of a record only.
    if (bytes.size() < KSV_MODEL_REPLY_BYTES) {
        return;
    }
    KsvPrinterStatus r{};
    std::memcpy(&r, bytes.data(), KSV_MODEL_REPLY_BYTES);
    print_status(r.status);
    std::printf("modelName: %s\n", field_text(r.modelName, sizeof r.modelName).c_str());
    std::printf("description: %s\n", field_text(r.description, sizeof r.description).c_str());
}

void PrintSuspendReply(const std::vector<uint8_t>& bytes) {
    KsvSuspendReply r;
    if (!as_record(bytes, r)) {
        return;
    }
    print_status(r.status);
    std::printf("subStatus: %u\npaperSource: %u\nmodelClass: %u\n", r.subStatus, r.paperSource,
                r.modelClass);
}

void PrintErrorCodes() {
#define KSVCTL_ERROR_LINE(code, meaning) std::printf("%u: %s\n", code, meaning);
    KSV_ERROR_ROWS(KSVCTL_ERROR_LINE)
#undef KSVCTL_ERROR_LINE
#define KSVCTL_MANUAL_LINE(code, text) \
    std::printf("manual %u: %s\n", static_cast<unsigned>(code), ToUtf8(text).c_str());
    KSV_MANUAL_ERROR_TEXT_ROWS(KSVCTL_MANUAL_LINE)
#undef KSVCTL_MANUAL_LINE
}

bool UpdateLogSettings(const std::vector<const char*>& words, std::vector<uint8_t>& settings) {
    KsvLogSettings s{};
    if (settings.size() >= sizeof s) {
        std::memcpy(&s, settings.data(), sizeof s);
    }
    for (size_t i = 0; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) {
            return false;
        }
        const std::string option = words[i];
        const char* value = words[i + 1];
        if (option == "--log" || option == "--backup") {
            if (std::strlen(value) >= KSV_LOG_PATH_BYTES) {
                return false;
            }
            char* field = option == "--log" ? s.logPath : s.backupPath;
            std::memset(field, 0, KSV_LOG_PATH_BYTES);
            std::strcpy(field, value);
        } else if (option == "--limit") {
            char* end = nullptr;
            unsigned long limit = std::strtoul(value, &end, 0);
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
