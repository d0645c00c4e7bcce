// Opening, checking and releasing request mappings.
#include "service/requests/request_mapping.h"

#include <cstring>

#include "platform/win32.h"

RequestMapping::RequestMapping(const char* name) {
    handle_ = OpenFileMappingA(FILE_MAP_WRITE, TRUE, name);
    if (handle_ == 0) {
        return;
    }
    view_ = static_cast<uint8_t*>(MapViewOfFile(handle_, FILE_MAP_WRITE, 0, 0, 0));
    size_ = view_ != nullptr ? platform::view_size(view_) : 0;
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
