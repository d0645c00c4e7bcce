// Drives every encoder with random widths, strides and pixels on buffers of
// exactly the size each call may touch, and checks the documented output
// bound and that every stream decodes to exactly its blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "rastenc/rastenc32.h"
#include "tools/rastdec/rastdec.h"

namespace {

using Encoder = int32_t (*)(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);

struct Form {
    Encoder encode;
    bool twoLine;
    unsigned bitsPerBlock;
    int mode;  // 1, 2; 3 LS; 4 NLS
};

constexpr Form kForms[] = {
    {CwacsMode1Encode, true, 39, 1}, {CwacsMode1EncodeLastLine, false, 34, 1},
    {CwacsMode2Encode, true, 42, 2}, {CwacsMode2EncodeLastLine, false, 37, 2},
    {CwacsLsEncode, true, 156, 3},   {CwacsLsEncodeLastLine, false, 78, 3},
    {CwacsNlsEncode, true, 141, 4},  {CwacsNlsEncodeLastLine, false, 73, 4},
};

constexpr uint16_t kWidestSupported = 21845;
constexpr size_t kHeader = 5;

bool decodes(const Form& form, const uint8_t* stream, size_t bytes, uint16_t width,
             uint16_t stride) {
    const size_t blocks = rastdec::block_count(width);
    if (form.mode == 3) {
        std::vector<uint8_t> pixels(size_t{stride} + 3u * width + 3);
        return rastdec::decode_ls(stream, bytes, form.twoLine, width, pixels.data(), stride) ==
               rastdec::DecodeStatus::ok;
    }
    if (form.mode == 4) {
        std::vector<rastdec::NlsBlock> out;
        return rastdec::decode_nls(stream, bytes, form.twoLine, blocks, out) ==
               rastdec::DecodeStatus::ok;
    }
    std::vector<rastdec::ModeBlock> out;
    return rastdec::decode_mode(form.mode, stream, bytes, form.twoLine, blocks, out) ==
           rastdec::DecodeStatus::ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader) {
        return 0;
    }
    const Form& form = kForms[data[0] % 8];
    const uint16_t width =
        static_cast<uint16_t>((data[1] | (data[2] << 8)) % (kWidestSupported + 1));
    const uint16_t stride = static_cast<uint16_t>(data[3] | (data[4] << 8));
    data += kHeader;
    size -= kHeader;

    // Exactly the bytes the call may read: the line, and for two lines the
    // line `stride` bytes further on.
    const size_t lineBytes = 3u * width;
    const size_t inputBytes = form.twoLine ? size_t{stride} + lineBytes : lineBytes;
    std::unique_ptr<uint8_t[]> input(new uint8_t[inputBytes]);
    for (size_t i = 0; i < inputBytes; ++i) {
        input[i] = size == 0 ? 0 : data[i % size];
    }
    const size_t bound = 4 * ((rastdec::block_count(width) * form.bitsPerBlock + 31) / 32);
    std::unique_ptr<uint8_t[]> out(new uint8_t[bound]);
    const int32_t written = form.encode(input.get(), stride, out.get(), 0, width);
    if (written < 0 || static_cast<size_t>(written) > bound || written % 4 != 0) {
        std::abort();
    }
    if (!decodes(form, out.get(), static_cast<size_t>(written), width, stride)) {
        std::abort();
    }
    return 0;
}
