// Feeds arbitrary files to rastdec's reading: the header, then every band of
// the image it announces, as the program decodes them; data without a
// header is decoded as a bare stream of a small shape taken from its first
// bytes. Nothing may read past the data, and every row given out is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/rastdec/band_pixels.h"
#include "tools/rastdec/stream_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rastdec::StreamShape shape{};
    std::string error;
    size_t start = rastdec::kStreamHeaderBytes;
    if (!rastdec::read_stream_header(data, size, shape, error)) {
        if (size < 3) {
            return 0;
        }
        shape = {1 + data[0] % 4, 1u + data[1] % 64u, 1u + data[2] % 16u};
        start = 3;
    }
    const size_t stride = 3 * size_t{shape.width};
    const auto sink = [&](const uint8_t*, size_t bytes) {
        if (bytes != stride && bytes != 2 * stride) {
            std::abort();
        }
        return true;
    };
    rastdec::decode_bands(shape, data + start, size - start, sink, error);
    return 0;
}
