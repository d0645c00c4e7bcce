// Sample model data library: status texts (Shift-JIS) for the list and set
// statuses of its models, which the service's built-in table cannot name.
// Plain statuses get no text here, so the service's own texts serve them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "ksv/model_library.h"
#include "ksv/printer_status.h"
#include "ksv/status_codes.h"

// The entry point is exported by the version script on Linux, where the
// rest stays hidden, and by wdxc7.def (undecorated) on Windows.
#if defined(_WIN32)
#define KSV_WDX_EXPORT
#else
#define KSV_WDX_EXPORT __attribute__((visibility("default")))
#endif

namespace {

struct ConditionText {
    uint32_t code;
    const char* text;
};

// The conditions this library can name; list statuses may carry any of them.
constexpr ConditionText kConditions[] = {
    {0, "\x88\xD9\x8F\xED\x82\xC8\x82\xB5"},  // no error
    {1, "\x97\x70\x8E\x86\x82\xC8\x82\xB5"},  // out of paper
    {4, "\x83\x67\x83\x69\x81\x5B\x83\x7D\x83\x4B\x83\x57\x83\x93\x8C\xF0\x8A\xB7\x8E\x9E\x8A\xFA"},
    {8, "\x8A\xB4\x8C\xF5\x91\xCC\x83\x86\x83\x6A\x83\x62\x83\x67\x8C\xF0\x8A\xB7\x8E\x9E\x8A\xFA"},
    {17, "\x83\x45\x83\x48\x81\x5B\x83\x80\x83\x41\x83\x62\x83\x76\x92\x86"},  // warming up
    {18, "\x8F\xC8\x83\x47\x83\x6C\x83\x82\x81\x5B\x83\x68\x92\x86"},          // energy saving
    {32, "\x97\x70\x8E\x86\x82\xC8\x82\xB5"},                                  // out of paper
    {36, "\x83\x4A\x83\x6F\x81\x5B\x83\x49\x81\x5B\x83\x76\x83\x93"},          // cover open
    {40, "\x83\x67\x83\x69\x81\x5B\x83\x7D\x83\x4B\x83\x57\x83\x93\x95\x73\x94\xF5"},
    {41, "\x83\x68\x83\x89\x83\x80\x83\x86\x83\x6A\x83\x62\x83\x67\x95\x73\x94\xF5"},  // drum unit
    {42, "\x97\xBC\x96\xCA\x83\x86\x83\x6A\x83\x62\x83\x67\x95\x73\x94\xF5"},  // duplex unit
    {43, "\x94\x72\x8E\x86\x83\x67\x83\x8C\x83\x43\x96\x9E\x94\x74"},          // output tray full
    {44, "\x8B\x8B\x8E\x86\x95\x94\x8E\x86\x82\xC3\x82\xDC\x82\xE8"},          // feed jam
    {45, "\x83\x76\x83\x8A\x83\x93\x83\x5E\x93\xE0\x95\x94\x8E\x86\x82\xC3\x82\xDC\x82\xE8"},
    {46, "\x94\x72\x8E\x86\x95\x94\x8E\x86\x82\xC3\x82\xDC\x82\xE8"},  // output jam
};

// Shift-JIS ideographic comma between the texts of several conditions.
constexpr char kSeparator[] = "\x81\x41";

const char* condition_text(uint32_t code) {
    for (const ConditionText& row : kConditions) {
        if (row.code == code) {
            return row.text;
        }
    }
    return nullptr;
}

void add(std::string& joined, uint32_t code) {
    if (const char* text = condition_text(code)) {
        if (!joined.empty()) {
            joined += kSeparator;
        }
        joined += text;
    }
}

// The texts of the conditions a list or set status names, joined; empty for
// any other status.
std::string conditions_of(const KsvPrinterStatus& record) {
    std::string joined;
    if (KSV_IS_LIST_STATUS(record.status)) {
        const uint32_t count = record.statusListCount < KSV_PRINTER_STATUS_LIST
                                   ? record.statusListCount
                                   : KSV_PRINTER_STATUS_LIST;
        for (uint32_t i = 0; i < count; ++i) {
            add(joined, record.statusList[i]);
        }
    } else if (KSV_IS_SET_STATUS(record.status)) {
        for (uint32_t i = 0; i < KSV_SET_STATUS_CONDITIONS; ++i) {
            if ((record.status >> (KSV_SET_STATUS_FIRST_BIT + i) & 1u) != 0) {
                add(joined, KSV_SET_STATUS_FIRST_CONDITION + i);
            }
        }
    }
    return joined;
}

}  // namespace

// Answers 1 with the text in buffer, or 0 (buffer untouched) when the status
// is not a list or set status, names no known condition, or the text does
// not fit.
extern "C" KSV_WDX_EXPORT int32_t KSV_WINAPI WdxGetSimpleString(const KsvPrinterStatus* record,
                                                                char* buffer, uint32_t size) {
    if (record == nullptr || buffer == nullptr) {
        return 0;
    }
    const std::string text = conditions_of(*record);
    if (text.empty() || text.size() >= size) {
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 1;
}
