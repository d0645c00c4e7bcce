// Mode 1 and Mode 2 decoding back to flags, levels and gradient fields.
#include <cstdint>

#include "tools/rastdec/bit_reader.h"
#include "tools/rastdec/rastdec.h"

namespace rastdec {

DecodeStatus decode_mode(int mode, const uint8_t* data, size_t bytes, bool twoLine, size_t blocks,
                         std::vector<ModeBlock>& out, size_t* used) {
    // The encoders' starting registers: flat Y, U, V then detail Y, U, V.
    int flat[3] = {19, 47, 52};
    int detail[3] = {21, 14, 11};
    const unsigned flatTable = mode == 1 ? 8 : 9, detailTable = mode == 1 ? 8 : 7;
    BitReader reader = bit_reader_start(data, bytes);
    out.clear();
    for (size_t k = 0; k < blocks; ++k) {
        ModeBlock block{};
        block.detail = read_bits(reader, 1) != 0;
        int* regs = block.detail ? detail : flat;
        for (int c = 0; c < 3; ++c) {
            const int diff = read_diff(reader, block.detail ? detailTable : flatTable);
            // Mode 1 levels live in 8-bit registers; Mode 2 values fit
            // their difference range, so plain addition restores them.
            regs[c] = mode == 1 ? static_cast<uint8_t>(regs[c] + diff) : regs[c] + diff;
            block.value[c] = regs[c];
        }
        if (block.detail) {
            block.field = read_bits(reader, twoLine ? 8 : 3);
        }
        if (reader.failed) {
            return DecodeStatus::bad_stream;
        }
        out.push_back(block);
    }
    return band_end(reader, used) ? DecodeStatus::ok : DecodeStatus::bad_padding;
}

}  // namespace rastdec
