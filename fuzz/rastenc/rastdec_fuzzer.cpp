// Drives the decoders of the four forms: arbitrary streams into each one, in
// buffers exactly as large as the stream and the lines, and round trips of
// lines from the input through the encoders. A stream a decoder accepts
// holds exactly its blocks; an accepted LS stream is the one the encoder
// makes of the pixels it decodes to; LS lines come back bit for bit and NLS
// lines within their quantisation error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "rastenc/rastenc32.h"
#include "tools/rastdec/rastdec.h"

namespace {

using Encoder = int32_t (*)(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);

enum class Kind { mode1, mode2, ls, nls };

struct Form {
    Kind kind;
    Encoder encode;
    bool twoLine;
    unsigned bitsPerBlock;  // the documented worst case
};

constexpr Form kForms[] = {
    {Kind::mode1, CwacsMode1Encode, true, 39}, {Kind::mode1, CwacsMode1EncodeLastLine, false, 34},
    {Kind::mode2, CwacsMode2Encode, true, 42}, {Kind::mode2, CwacsMode2EncodeLastLine, false, 37},
    {Kind::ls, CwacsLsEncode, true, 156},      {Kind::ls, CwacsLsEncodeLastLine, false, 78},
    {Kind::nls, CwacsNlsEncode, true, 141},    {Kind::nls, CwacsNlsEncodeLastLine, false, 73},
};

// Worst NLS error per byte (see the stream tests).
constexpr int kNlsAllowedTwoLine = 24;
constexpr int kNlsAllowedLastLine = 12;
// Mostly short lines, so that runs are quick; now and then a band's width
// or the widest supported.
constexpr uint16_t kWidestSupported = 21845;
constexpr uint16_t kShortWidest = 48;
constexpr uint16_t kBandWidest = 256;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "rastdec fuzzer: %s\n", what);
        std::abort();
    }
}

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    size_t left() const { return size - at; }
};

// A heap block of exactly `size` bytes, so that the sanitizer sees any
// access past it.
std::unique_ptr<uint8_t[]> exact(size_t size, const uint8_t* from = nullptr) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[size == 0 ? 1 : size]);
    if (from != nullptr && size != 0) {
        std::memcpy(block.get(), from, size);
    }
    return block;
}

// Lines of `width` pixels: the line, and `stride` bytes on the next one.
struct Lines {
    size_t stride;
    size_t bytes;
    std::unique_ptr<uint8_t[]> pixels;
};

Lines make_lines(const Form& form, uint16_t width, uint16_t extra) {
    const size_t lineBytes = 3u * width;
    // The encoders take a 16-bit stride.
    const size_t stride = form.twoLine ? std::min<size_t>(lineBytes + extra, 0xFFFF) : 0;
    const size_t bytes = stride + lineBytes;
    return {stride, bytes, exact(bytes)};
}

size_t bound_bytes(const Form& form, uint16_t width) {
    return 4 * ((rastdec::block_count(width) * form.bitsPerBlock + 31) / 32);
}

bool same_pixels(const Lines& a, const uint8_t* b, const Form& form, uint16_t width) {
    const size_t lineBytes = 3u * width;
    return std::memcmp(a.pixels.get(), b, lineBytes) == 0 &&
           (!form.twoLine || std::memcmp(a.pixels.get() + a.stride, b + a.stride, lineBytes) == 0);
}

int worst_error(const Lines& a, const uint8_t* b, const Form& form, uint16_t width) {
    int worst = 0;
    for (size_t line = 0; line < (form.twoLine ? 2u : 1u); ++line) {
        for (size_t i = 0; i < 3u * width; ++i) {
            const size_t at = line * a.stride + i;
            worst = std::max(worst, std::abs(int{a.pixels[at]} - int{b[at]}));
        }
    }
    return worst;
}

// An arbitrary stream into the form's decoder.
void decode_stream(const Form& form, uint16_t width, uint16_t extra, const uint8_t* data,
                   size_t bytes) {
    const auto stream = exact(bytes, data);
    const size_t blocks = rastdec::block_count(width);
    rastdec::DecodeStatus status;
    if (form.kind == Kind::ls) {
        Lines decoded = make_lines(form, width, extra);
        status = rastdec::decode_ls(stream.get(), bytes, form.twoLine, width, decoded.pixels.get(),
                                    decoded.stride);
        // Lifting transforms invert exactly both ways, so the pixels of an
        // accepted stream encode back to it; an odd width's final block
        // carries a right neighbour that no pixel keeps.
        if (status == rastdec::DecodeStatus::ok && width % 2 == 0) {
            const auto again = exact(bound_bytes(form, width));
            const int32_t written = form.encode(
                decoded.pixels.get(), static_cast<uint16_t>(decoded.stride), again.get(), 0, width);
            check(static_cast<size_t>(written) == bytes &&
                      std::memcmp(again.get(), stream.get(), bytes) == 0,
                  "an accepted LS stream is not the encoding of its pixels");
        }
    } else if (form.kind == Kind::nls) {
        std::vector<rastdec::NlsBlock> out;
        status = rastdec::decode_nls(stream.get(), bytes, form.twoLine, blocks, out);
        if (status == rastdec::DecodeStatus::ok) {
            check(out.size() == blocks, "NLS block count");
            Lines approx = make_lines(form, width, extra);
            rastdec::nls_pixels(out, form.twoLine, width, approx.pixels.get(), approx.stride);
        }
    } else {
        std::vector<rastdec::ModeBlock> out;
        status = rastdec::decode_mode(form.kind == Kind::mode1 ? 1 : 2, stream.get(), bytes,
                                      form.twoLine, blocks, out);
        if (status == rastdec::DecodeStatus::ok) {
            check(out.size() == blocks, "Mode block count");
            for (const rastdec::ModeBlock& b : out) {
                check(b.field < (form.twoLine ? 256u : 8u), "gradient field width");
            }
        }
    }
    check(status != rastdec::DecodeStatus::ok || bytes % 4 == 0, "accepted a partial word");
}

// Lines from the input through the encoder and back.
void round_trip(const Form& form, uint16_t width, uint16_t extra, Reader& in) {
    Lines lines = make_lines(form, width, extra);
    const size_t seedBytes = in.left();
    for (size_t i = 0; i < lines.bytes; ++i) {
        lines.pixels[i] = seedBytes == 0 ? 0 : in.data[in.at + i % seedBytes];
    }
    const size_t bound = bound_bytes(form, width);
    const auto stream = exact(bound);
    const int32_t written = form.encode(lines.pixels.get(), static_cast<uint16_t>(lines.stride),
                                        stream.get(), 0, width);
    check(written >= 0 && static_cast<size_t>(written) <= bound && written % 4 == 0,
          "encoder output size");
    const size_t bytes = static_cast<size_t>(written);
    const size_t blocks = rastdec::block_count(width);
    Lines decoded = make_lines(form, width, extra);
    std::memset(decoded.pixels.get(), 0, decoded.bytes);
    if (form.kind == Kind::ls) {
        check(rastdec::decode_ls(stream.get(), bytes, form.twoLine, width, decoded.pixels.get(),
                                 decoded.stride) == rastdec::DecodeStatus::ok,
              "LS stream refused");
        check(same_pixels(lines, decoded.pixels.get(), form, width), "LS lines differ");
    } else if (form.kind == Kind::nls) {
        std::vector<rastdec::NlsBlock> out;
        check(rastdec::decode_nls(stream.get(), bytes, form.twoLine, blocks, out) ==
                  rastdec::DecodeStatus::ok,
              "NLS stream refused");
        rastdec::nls_pixels(out, form.twoLine, width, decoded.pixels.get(), decoded.stride);
        check(worst_error(lines, decoded.pixels.get(), form, width) <=
                  (form.twoLine ? kNlsAllowedTwoLine : kNlsAllowedLastLine),
              "NLS lines beyond their quantisation error");
    } else {
        std::vector<rastdec::ModeBlock> out;
        check(rastdec::decode_mode(form.kind == Kind::mode1 ? 1 : 2, stream.get(), bytes,
                                   form.twoLine, blocks, out) == rastdec::DecodeStatus::ok,
              "Mode stream refused");
    }
}

}  // namespace

// Input: form, case (even: a stream; odd: a round trip), width, extra
// stride bytes, then the stream or the seed of the lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const Form& form = kForms[in.byte() % 8];
    const bool roundTrip = in.byte() % 2 != 0;
    const uint16_t raw = in.u16();
    const unsigned widest = (raw & 0xC000) == 0xC000 ? kWidestSupported + 1
                            : (raw & 0x8000) != 0    ? kBandWidest
                                                     : kShortWidest;
    const uint16_t width = static_cast<uint16_t>(raw % widest);
    const uint16_t extra = in.byte();
    if (roundTrip) {
        round_trip(form, width, extra, in);
    } else {
        decode_stream(form, width, extra, in.data + in.at, in.left());
    }
    return 0;
}
