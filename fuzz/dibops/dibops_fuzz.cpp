// Fuzzes the operations with fast paths: the input bytes choose the case
// (bitmaps, records, coordinates), which runs with fast paths on and off;
// any difference, or any access outside the exactly sized bitmaps, fails.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "tests/dibops/random_cases.h"

namespace {

struct FuzzSource {
    FuzzedDataProvider& data;
    int In(int lo, int hi) { return data.ConsumeIntegralInRange<int>(lo, hi); }
    bool Chance(int percent) { return In(0, 99) < percent; }
    uint8_t Byte() { return data.ConsumeIntegral<uint8_t>(); }
    uint32_t Word() { return data.ConsumeIntegral<uint32_t>(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    FuzzSource source{data};
    std::string diff;
    switch (source.In(0, 3)) {
        case 0:
            diff = dibcases::BlockTransferCase(source);
            break;
        case 1:
            diff = dibcases::BrushOutputCase(source);
            break;
        case 2:
            diff = dibcases::PenOutputCase(source);
            break;
        default:
            diff = dibcases::StretchCase(source);
            break;
    }
    if (!diff.empty()) {
        std::fprintf(stderr, "fast and plain paths differ: %s\n", diff.c_str());
        std::abort();
    }
    return 0;
}
