// Printing replies field by field.
#include "tools/ksvctl/report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "service/ports/port_context.h"
#include "service/printer/status/status_text.h"
#include "tools/ksvctl/client.h"

namespace ksvctl {
namespace {

constexpr size_t kLogPathBytes = 520;
constexpr size_t kLogLimitOffset = 1040;

std::string field_text(const char* bytes, size_t size) {
    return ToUtf8(std::string(bytes, strnlen(bytes, size)));
}

uint32_t u32_at(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The built-in text of a status, "" for one without.
const char* status_text(uint32_t status) {
    for (const StatusTextRow& row : kStatusTexts) {
        if (status >= row.first && status <= row.last) {
            return row.text;
        }
    }
    return "";
}

void print_status(uint32_t status) {
    std::printf("status: %u %s\n", status, ToUtf8(status_text(status)).c_str());
}

}  // namespace

void PrintResult(LRESULT result) {
    std::printf("result: %d\n", result);
}

void PrintHandle(uint32_t handle) {
    std::printf("handle: 0x%08x (port %u, open count %u)\n", handle, handle & 0xFFFF, handle >> 16);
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
    if (bytes.size() < sizeof(PortContext)) {
        return;
    }
    PortContext c;
    std::memcpy(&c, bytes.data(), sizeof c);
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
    if (bytes.size() < kLogSettingsBytes) {
        return;
    }
    const char* text = reinterpret_cast<const char*>(bytes.data());
    uint32_t limit;
    std::memcpy(&limit, bytes.data() + kLogLimitOffset, sizeof limit);
    std::printf("log: %s\nbackup: %s\nlimit: %u\n", field_text(text, kLogPathBytes).c_str(),
                field_text(text + kLogPathBytes, kLogPathBytes).c_str(), limit);
}

void PrintPrinterStatus(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < sizeof(PrinterStatus)) {
        return;
    }
    PrinterStatus r;
    std::memcpy(&r, bytes.data(), sizeof r);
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
    if (bytes.size() < kModelReplyBytes) {
        return;
    }
    const char* text = reinterpret_cast<const char*>(bytes.data());
    print_status(u32_at(bytes, offsetof(PrinterStatus, status)));
    std::printf(
        "modelName: %s\n",
        field_text(text + offsetof(PrinterStatus, modelName), PrinterStatus::kModelName).c_str());
    std::printf("description: %s\n",
                field_text(text + offsetof(PrinterStatus, description), PrinterStatus::kDescription)
                    .c_str());
}

void PrintSuspendReply(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < kSuspendReplyBytes) {
        return;
    }
    print_status(u32_at(bytes, 0));
    std::printf("subStatus: %u\npaperSource: %u\nmodelClass: %u\n", u32_at(bytes, 4),
                u32_at(bytes, 8), bytes[17]);
}

bool BuildLogSettings(const std::vector<const char*>& words, size_t from,
                      std::vector<uint8_t>& settings) {
    settings.assign(kLogSettingsBytes, 0);
    for (size_t i = from; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) {
            return false;
        }
        const std::string option = words[i];
        const char* value = words[i + 1];
        if (option == "--log" || option == "--backup") {
            if (std::strlen(value) >= kLogPathBytes) {
                return false;
            }
            std::strcpy(
                reinterpret_cast<char*>(settings.data()) + (option == "--log" ? 0 : kLogPathBytes),
                value);
        } else if (option == "--limit") {
            char* end = nullptr;
            unsigned long limit = std::strtoul(value, &end, 0);
            if (*end != '\0' || limit > 0xFFFFFFFFul) {
                return false;
            }
            uint32_t v = static_cast<uint32_t>(limit);
            std::memcpy(settings.data() + kLogLimitOffset, &v, sizeof v);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace ksvctl
