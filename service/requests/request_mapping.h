// A client's named mapping for one request, and the mappings of one request
// as its contract row names them. The service never works in a client's
// mapping: what a request reads is copied out once, when the mapping is
// opened, and the handler works on that copy; what the handler writes is
// kept and copied back once, after the operation, only the ranges written
// (every other byte stays as the client left it). Both copies fail instead
// of faulting, so a client that changes, cuts or grows its mapping during
// the request changes nothing the service works on and cannot crash it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ksv/requests.h"
#include "platform/win32.h"

class RequestMapping {
public:
    // Opens and maps the mapping `use` names and copies in what the request
    // reads from it; null: a mapping the request does not use.
    explicit RequestMapping(const KsvMapping* use);
    ~RequestMapping();
    RequestMapping(const RequestMapping&) = delete;
    RequestMapping& operator=(const RequestMapping&) = delete;

    // True when the mapping is unused, or mapped with its input copied whole
    // and holding what its row asks: its minimum bytes, a text its NUL, a
    // text buffer its NUL within the buffer.
    bool ready() const;
    // True when the view has room for `bytes` from its start.
    bool holds(size_t bytes) const { return view_ != nullptr && size_ >= bytes; }

    // The copy of the first `bytes` of the input, null when fewer were read.
    const uint8_t* input(size_t bytes) const;
    // The copy of an input text, null when it has no NUL inside the mapping.
    // A text longer than any port name can be (kKeptTextBytes) is kept to
    // that length: what follows changes no request's outcome.
    const char* text() const;
    uint32_t read_u32() const;  // needs input(4)

    // Keeps `count` bytes for `offset` of the view; false, keeping nothing,
    // when the view has no room for them.
    bool write(size_t offset, const void* bytes, size_t count);
    void write_u32(uint32_t value, size_t offset = 0);
    // Copies what has been kept into the view, once. A reply that the
    // client's object no longer holds up to its last byte is not written.
    void write_back();

    // A text of this many bytes can be no port name, even with a trailing
    // ":" taken off.
    static constexpr size_t kKeptTextBytes = KSV_PORT_NAME_BYTES + 1;

private:
    void copy_record(size_t bytes);
    void copy_text();
    // True when a NUL lies in the view from `offset` on.
    bool nul_from(size_t offset) const;

    const KsvMapping* use_;
    HANDLE handle_ = 0;
    uint8_t* view_ = nullptr;
    size_t size_ = 0;
    std::vector<uint8_t> input_;
    bool textEnds_ = false;
    std::vector<uint8_t> reply_;
    std::vector<std::pair<size_t, size_t>> written_;  // [begin, end) ranges of reply_
};

// The one or two mappings of a request, opened in the row's order. A
// mapping the row uses only with a nonzero wParam is left unopened
// otherwise.
class RequestMappings {
public:
    RequestMappings(const KsvRequest& row, WPARAM wParam);

    // True when every mapping is ready. A mapping sized by the request's own
    // capacity is checked by the handler, which reads that capacity.
    bool ready() const { return mappings_[0].ready() && mappings_[1].ready(); }
    void write_back();

    RequestMapping& first() { return mappings_[0]; }
    RequestMapping& second() { return mappings_[1]; }

private:
    RequestMapping mappings_[2];
};
