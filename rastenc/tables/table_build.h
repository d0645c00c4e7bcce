// Compile-time expansion of the code-run and threshold notations into the
// flat lookup arrays the encoders index directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rastenc {

// One prefix code: `length` bits (1..13) holding `code`, most significant first.
struct CodeEntry {
    uint16_t code;
    uint8_t length;
};

// A run of consecutive indexes [first, last] (signed values, taken modulo
// the table size, so a run may pass from the largest positive value to the
// most negative one); the first index gets `code`, each next one code + 1.
struct CodeRun {
    int16_t first;
    int16_t last;
    uint16_t code;
    uint8_t length;
};

// Expands runs into a table of 2^Bits entries. The runs must cover every
// index exactly once in increasing index order; a gap, an overlap or a code
// that does not fit its length fails the constant evaluation.
template <unsigned Bits, std::size_t RunCount>
consteval std::array<CodeEntry, (std::size_t{1} << Bits)> expand_code_runs(
    const CodeRun (&runs)[RunCount]) {
    constexpr std::size_t size = std::size_t{1} << Bits;
    constexpr std::size_t mask = size - 1;
    std::array<CodeEntry, size> table{};
    std::size_t next = 0;
    for (const CodeRun& run : runs) {
        const std::size_t first = static_cast<std::size_t>(run.first) & mask;
        const std::size_t count = (static_cast<std::size_t>(run.last - run.first) & mask) + 1;
        if (first != next || next + count > size || run.length < 1 || run.length > 13) {
            throw "code runs do not tile the table";
        }
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned code = run.code + i;
            if (code >= (1u << run.length)) {
                throw "code does not fit its length";
            }
            table[next + i] = {static_cast<uint16_t>(code), run.length};
        }
        next += count;
    }
    if (next != size) {
        throw "code runs do not tile the table";
    }
    return table;
}

// Expands an increasing threshold list into a step function over the index
// range [Lowest, Highest]: the level at x counts the thresholds t <= x.
template <int Lowest, int Highest, std::size_t Count>
consteval std::array<uint8_t, Highest - Lowest + 1> expand_thresholds(
    const int16_t (&thresholds)[Count]) {
    std::array<uint8_t, Highest - Lowest + 1> table{};
    for (std::size_t i = 1; i < Count; ++i) {
        if (thresholds[i] <= thresholds[i - 1]) {
            throw "thresholds must increase";
        }
    }
    for (int x = Lowest; x <= Highest; ++x) {
        unsigned level = 0;
        for (int16_t t : thresholds) {
            level += t <= x ? 1u : 0u;
        }
        table[static_cast<std::size_t>(x - Lowest)] = static_cast<uint8_t>(level);
    }
    return table;
}

}  // namespace rastenc
