// Opening, checking and releasing request mappings.
#include "service/requests/request_mapping.h"

#include <cstring>

#include "platform/win32.h"

namespace {

const char* name_to_open(const KsvMapping& mapping, WPARAM wParam) {
    if ((mapping.flags & KSV_MAPPING_IF_WPARAM) != 0 && wParam == 0) {
        return nullptr;
    }
    return mapping.name;
}

bool holds(const RequestMapping& opened, const KsvMapping& mapping) {
    if (!opened.mapped() || opened.record(mapping.minBytes) == nullptr) {
        return false;
    }
    if ((mapping.flags & KSV_MAPPING_TEXT) != 0 && opened.text() == nullptr) {
        return false;
    }
    if ((mapping.flags & KSV_MAPPING_TEXT_BUFFER) != 0 &&
        std::memchr(opened.record(mapping.minBytes), 0, mapping.minBytes) == nullptr) {
        return false;
    }
    return true;
}

}  // namespace

RequestMapping::RequestMapping(const char* name) {
    if (name == nullptr) {
        return;
    }
    handle_ = OpenFileMappingA(FILE_MAP_WRITE, TRUE, name);
    if (handle_ == 0) {
        return;
    }
    view_ = static_cast<uint8_t*>(MapViewOfFile(handle_, FILE_MAP_WRITE, 0, 0, 0));
    MEMORY_BASIC_INFORMATION region;
    if (view_ != nullptr && VirtualQuery(view_, &region, sizeof region) == sizeof region) {
        size_ = region.RegionSize;
    }
}

RequestMapping::~RequestMapping() {
    if (view_ != nullptr) {
        UnmapViewOfFile(view_);
    }
    if (handle_ != 0) {
        CloseHandle(handle_);
    }
}

char* RequestMapping::text() const {
    if (view_ == nullptr || std::memchr(view_, 0, size_) == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<char*>(view_);
}

uint32_t RequestMapping::read_u32() const {
    uint32_t value;
    std::memcpy(&value, view_, sizeof value);
    return value;
}

void RequestMapping::write_u32(uint32_t value) {
    std::memcpy(view_, &value, sizeof value);
}

RequestMappings::RequestMappings(const KsvRequest& row, WPARAM wParam)
    : row_(row),
      wParam_(wParam),
      mappings_{RequestMapping(name_to_open(row.mappings[0], wParam)),
                RequestMapping(name_to_open(row.mappings[1], wParam))} {}

bool RequestMappings::ready() const {
    for (size_t i = 0; i < 2; ++i) {
        const bool used = name_to_open(row_.mappings[i], wParam_) != nullptr;
        if (used && !holds(mappings_[i], row_.mappings[i])) {
            return false;
        }
    }
    return true;
}
