// A client's named mapping, opened and mapped whole for one request and
// released when the request returns. Handlers stay inside the view: they
// ask for the bytes their record needs before touching it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

class RequestMapping {
public:
    explicit RequestMapping(const char* name);
    ~RequestMapping();
    RequestMapping(const RequestMapping&) = delete;
    RequestMapping& operator=(const RequestMapping&) = delete;

    // False when the mapping does not exist or cannot be mapped.
    bool mapped() const { return view_ != nullptr; }
    size_t size() const { return size_; }
    // The view when it holds at least `bytes`, else null.
    uint8_t* record(size_t bytes) const { return size_ >= bytes ? view_ : nullptr; }
    // The view as a NUL-terminated string, null when no NUL lies inside it.
    char* text() const;
    uint32_t read_u32() const;  // needs record(4)
    void write_u32(uint32_t value);

private:
    HANDLE handle_ = 0;
    uint8_t* view_ = nullptr;
    size_t size_ = 0;
};
