// Fast paths against the plain path on thousands of seeded random cases.
//
// A failure names its case seed; DIBOPS_SEED=<seed> DIBOPS_CASES=1 reruns
// that case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "tests/dibops/random_cases.h"

namespace {

// Runs seeded random cases and stops a test at the first one that returns a non-empty difference
// text. Case i gets a fresh generator seeded with base + i, so it can be repeated without the
// cases before it. EnvOr lets the environment replace the base seed and the count.
uint32_t EnvOr(const char* name, uint32_t fallback) {
    const char* v = std::getenv(name);
    return v != nullptr ? static_cast<uint32_t>(std::strtoul(v, nullptr, 0)) : fallback;
}

struct Random {
    std::mt19937 engine;
    explicit Random(uint32_t seed) : engine(seed) {}
    // Both ends are included, so Chance(30) is true for 0 to 29 out of 0 to 99.
    int In(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine); }
    bool Chance(int percent) { return In(0, 99) < percent; }
    uint8_t Byte() { return static_cast<uint8_t>(In(0, 255)); }
    uint32_t Word() { return static_cast<uint32_t>(engine()); }
};

template <class Case>
void RunCases(uint32_t salt, uint32_t count, Case run) {
    // The salt sets the default bases 1000003 apart, so tests of a few thousand cases share no
    // seeds. A seed from the environment is used without salt.
    const uint32_t base = EnvOr("DIBOPS_SEED", 20261218u + salt * 1000003u);
    count = EnvOr("DIBOPS_CASES", count);
    for (uint32_t i = 0; i < count; ++i) {
        Random r(base + i);
        const std::string diff = run(r);
        ASSERT_EQ(diff, "") << "case seed " << base + i;
    }
}

TEST(DibDifferential, BlockTransfer) {
    RunCases(1, 4000, [](Random& r) { return dibcases::BlockTransferCase(r); });
}

TEST(DibDifferential, BrushOutput) {
    RunCases(2, 4000, [](Random& r) { return dibcases::BrushOutputCase(r); });
}

TEST(DibDifferential, PenOutput) {
    RunCases(4, 3000, [](Random& r) { return dibcases::PenOutputCase(r); });
}

TEST(DibDifferential, Stretch) {
    RunCases(3, 3000, [](Random& r) { return dibcases::StretchCase(r); });
}

}  // namespace
