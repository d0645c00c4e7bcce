// A client's named mapping, opened and mapped whole for one request and
// released when the request returns, and the mappings of one request as its
// contract row names them. Handlers stay inside the view: a row's minimum
// sizes are checked before the handler runs, and a handler asks for the
// bytes of anything larger before touching it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ksv/requests.h"
#include "platform/win32.h"

class RequestMapping {
public:
    // No name: a mapping the request does not use (never mapped).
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

// The one or two mappings of a request, opened in the row's order. A
// mapping the row uses only with a nonzero wParam is left unopened
// otherwise.
class RequestMappings {
public:
    RequestMappings(const KsvRequest& row, WPARAM wParam);

    // True when every mapping opened is mapped and holds what its row asks:
    // its minimum bytes, a text its NUL, a text buffer its NUL within the
    // buffer. A mapping sized by the request's own capacity is checked by
    // the handler, which reads that capacity.
    bool ready() const;

    RequestMapping& first() { return mappings_[0]; }
    RequestMapping& second() { return mappings_[1]; }

private:
    const KsvRequest& row_;
    WPARAM wParam_;
    RequestMapping mappings_[2];
};
