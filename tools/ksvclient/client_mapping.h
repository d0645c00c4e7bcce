// A client's side of one request: this user's request lock held for the
// request's turn, and the named mappings it creates, which never reach past
// the view they got (a mapping of that name that exists already is opened
// at its own size). Shared by the client library's calls and ksvctl.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "tools/ksvclient/ksvclient.h"

namespace ksvclient {

// This user's request lock for one request: take it before the first
// mapping is made and let it go after the last is closed (declare it before
// them).
class RequestTurn {
public:
    RequestTurn() : held_(KsvBeginRequest() != 0) {}
    ~RequestTurn() {
        if (held_) {
            KsvEndRequest();
        }
    }
    RequestTurn(const RequestTurn&) = delete;
    RequestTurn& operator=(const RequestTurn&) = delete;
    bool held() const { return held_; }

private:
    bool held_;
};

// A named mapping the client creates for one request, released on scope exit.
class ClientMapping {
public:
    ClientMapping(const char* name, size_t bytes) : name_(name), wanted_(bytes) {
        handle_ = CreateFileMappingA(KSV_INVALID_HANDLE_VALUE, nullptr, KSV_PAGE_READWRITE, 0,
                                     static_cast<DWORD>(bytes), name);
        if (handle_ != 0) {
            view_ = static_cast<uint8_t*>(MapViewOfFile(handle_, KSV_FILE_MAP_WRITE, 0, 0, 0));
        }
        MEMORY_BASIC_INFORMATION region;
        if (view_ != nullptr && VirtualQuery(view_, &region, sizeof region) == sizeof region) {
            size_ = region.RegionSize;
        }
    }
    ~ClientMapping() {
        if (view_ != nullptr) {
            UnmapViewOfFile(view_);
        }
        if (handle_ != 0) {
            CloseHandle(handle_);
        }
    }
    ClientMapping(const ClientMapping&) = delete;
    ClientMapping& operator=(const ClientMapping&) = delete;

    // True when the view holds at least the bytes asked for.
    bool ok() const { return view_ != nullptr && size_ >= wanted_; }
    uint8_t* bytes() const { return view_; }
    size_t size() const { return size_; }  // of the view

    uint32_t u32(size_t offset = 0) const {
        uint32_t value = 0;
        if (view_ != nullptr && offset + 4 <= size_) {
            std::memcpy(&value, view_ + offset, 4);
        }
        return value;
    }
    void set_u32(uint32_t value, size_t offset = 0) {
        if (view_ != nullptr && offset + 4 <= size_) {
            std::memcpy(view_ + offset, &value, 4);
        }
    }
    // Copies the text with its NUL (cut to fit).
    void set_text(const std::string& text) {
        if (view_ == nullptr || size_ == 0) {
            return;
        }
        const size_t n = text.size() < size_ ? text.size() : size_ - 1;
        std::memcpy(view_, text.data(), n);
        view_[n] = 0;
    }
    std::string text(size_t offset = 0) const {
        if (view_ == nullptr || offset >= size_) {
            return {};
        }
        const char* start = reinterpret_cast<const char*>(view_ + offset);
        return std::string(start, strnlen(start, size_ - offset));
    }
    // Why the mapping is not ok, empty when it is.
    std::string problem() const {
        if (view_ == nullptr) {
            return "cannot create or map " + name_;
        }
        if (size_ < wanted_) {
            return name_ + " is held by another client at " + std::to_string(size_) +
                   " bytes, fewer than the " + std::to_string(wanted_) + " this request needs";
        }
        return {};
    }

private:
    std::string name_;
    size_t wanted_;
    HANDLE handle_ = 0;
    uint8_t* view_ = nullptr;
    size_t size_ = 0;
};

}  // namespace ksvclient
