// Opening request mappings, copying their input in and their reply back.
#include "service/requests/request_mapping.h"

#include <algorithm>
#include <cstring>

#include "platform/win32.h"

namespace {

// The NUL of a long text is looked for this many bytes at a time.
constexpr size_t kScanBytes = 4096;

const KsvMapping* use_of(const KsvMapping& mapping, WPARAM wParam) {
    if (mapping.name == nullptr || ((mapping.flags & KSV_MAPPING_IF_WPARAM) != 0 && wParam == 0)) {
        return nullptr;
    }
    return &mapping;
}

bool read_view(const uint8_t* from, void* into, size_t bytes) {
    return ReadProcessMemory(GetCurrentProcess(), from, into, bytes, nullptr) != FALSE;
}

}  // namespace

RequestMapping::RequestMapping(const KsvMapping* use) : use_(use) {
    if (use_ == nullptr) {
        return;
    }
    handle_ = OpenFileMappingA(FILE_MAP_WRITE, TRUE, use_->name);
    if (handle_ == 0) {
        return;
    }
    view_ = static_cast<uint8_t*>(MapViewOfFile(handle_, FILE_MAP_WRITE, 0, 0, 0));
    MEMORY_BASIC_INFORMATION region;
    if (view_ == nullptr || VirtualQuery(view_, &region, sizeof region) != sizeof region) {
        return;
    }
    size_ = region.RegionSize;
    if ((use_->flags & KSV_MAPPING_IN) == 0) {
        return;
    }
    if ((use_->flags & KSV_MAPPING_TEXT) != 0) {
        copy_text();
    } else if (size_ >= use_->minBytes) {
        copy_record(use_->minBytes);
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

void RequestMapping::copy_record(size_t bytes) {
    input_.resize(bytes);
    SIZE_T done = 0;
    ReadProcessMemory(GetCurrentProcess(), view_, input_.data(), bytes, &done);
    input_.resize(done);
}

void RequestMapping::copy_text() {
    copy_record(std::min(size_, kKeptTextBytes));
    const auto nul = std::find(input_.begin(), input_.end(), uint8_t{0});
    if (nul != input_.end()) {
        input_.erase(nul + 1, input_.end());
        textEnds_ = true;
    } else if (input_.size() == kKeptTextBytes && nul_from(kKeptTextBytes)) {
        input_.push_back(0);
        textEnds_ = true;
    }
}

bool RequestMapping::nul_from(size_t offset) const {
    uint8_t chunk[kScanBytes];
    for (; offset < size_; offset += sizeof chunk) {
        const size_t bytes = std::min(sizeof chunk, size_ - offset);
        if (!read_view(view_ + offset, chunk, bytes)) {
            return false;
        }
        if (std::memchr(chunk, 0, bytes) != nullptr) {
            return true;
        }
    }
    return false;
}

bool RequestMapping::ready() const {
    if (use_ == nullptr) {
        return true;
    }
    if (!holds(use_->minBytes)) {
        return false;
    }
    if ((use_->flags & KSV_MAPPING_TEXT) != 0) {
        return textEnds_;
    }
    if ((use_->flags & KSV_MAPPING_IN) != 0 && input(use_->minBytes) == nullptr) {
        return false;
    }
    if ((use_->flags & KSV_MAPPING_TEXT_BUFFER) != 0) {
        return std::memchr(input_.data(), 0, use_->minBytes) != nullptr;
    }
    return true;
}

const uint8_t* RequestMapping::input(size_t bytes) const {
    return input_.size() >= bytes ? input_.data() : nullptr;
}

const char* RequestMapping::text() const {
    return textEnds_ ? reinterpret_cast<const char*>(input_.data()) : nullptr;
}

uint32_t RequestMapping::read_u32() const {
    uint32_t value;
    std::memcpy(&value, input_.data(), sizeof value);
    return value;
}

bool RequestMapping::write(size_t offset, const void* bytes, size_t count) {
    if (view_ == nullptr || offset > size_ || count > size_ - offset) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    if (reply_.size() < offset + count) {
        reply_.resize(offset + count);
    }
    std::memcpy(reply_.data() + offset, bytes, count);
    written_.emplace_back(offset, offset + count);
    return true;
}

void RequestMapping::write_u32(uint32_t value, size_t offset) {
    write(offset, &value, sizeof value);
}

void RequestMapping::write_back() {
    std::sort(written_.begin(), written_.end());
    std::vector<std::pair<size_t, size_t>> ranges;
    for (const auto& range : written_) {
        if (!ranges.empty() && range.first <= ranges.back().second) {
            ranges.back().second = std::max(ranges.back().second, range.second);
        } else {
            ranges.push_back(range);
        }
    }
    written_.clear();
    uint8_t last = 0;
    if (ranges.empty() || !read_view(view_ + ranges.back().second - 1, &last, 1)) {
        return;
    }
    for (const auto& [begin, end] : ranges) {
        if (!WriteProcessMemory(GetCurrentProcess(), view_ + begin, reply_.data() + begin,
                                end - begin, nullptr)) {
            return;
        }
    }
}

RequestMappings::RequestMappings(const KsvRequest& row, WPARAM wParam)
    : mappings_{RequestMapping(use_of(row.mappings[0], wParam)),
                RequestMapping(use_of(row.mappings[1], wParam))} {}

void RequestMappings::write_back() {
    mappings_[0].write_back();
    mappings_[1].write_back();
}
