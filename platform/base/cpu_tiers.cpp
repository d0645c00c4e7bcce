// The tier choice: the processor's features, less what KSV_DISABLE names.
#include "platform/base/cpu_tiers.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

struct Word {
    std::string_view name;
    uint32_t tiers;
};

constexpr Word kWords[] = {
    {"fast", kTierFast}, {"ssse3", kTierSsse3}, {"avx2", kTierAvx2},
    {"bmi2", kTierBmi2}, {"all", kAllTiers},
};

// The fast bit needs no processor feature, so only the disabled set can turn it off.
uint32_t processor_tiers() {
    uint32_t tiers = kTierFast;
    if (__builtin_cpu_supports("ssse3")) {
        tiers |= kTierSsse3;
    }
    if (__builtin_cpu_supports("avx2")) {
        tiers |= kTierAvx2;
    }
    // One bit stands for both instruction sets, so a processor with only one of them does not get
    // the tier.
    if (__builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2")) {
        tiers |= kTierBmi2;
    }
    return tiers;
}

uint32_t environment_choice() {
    const char* words = std::getenv("KSV_DISABLE");
    if (words == nullptr) {
        return 0;
    }
    std::string unknown;
    const uint32_t tiers = parse_disabled_tiers(words, &unknown);
    if (!unknown.empty()) {
        std::fprintf(stderr, "KSV_DISABLE: ignoring unknown %s\n", unknown.c_str());
    }
    return tiers;
}

// The processor set stays as it was made; only the disabled set is replaced later, hence the
// atomic.
struct Choice {
    uint32_t processor = processor_tiers();
    std::atomic<uint32_t> disabled{environment_choice()};
};

// Made at the first question, once, whichever thread asks.
Choice& choice() {
    static Choice made;
    return made;
}

}  // namespace

bool tiers_enabled(uint32_t tiers) {
    const Choice& c = choice();
    // Each requested bit must survive the mask: with processor 0b0111 and disabled 0b0100, asking
    // for 0b0110 leaves 0b0010 and answers false. An empty request answers true.
    return (c.processor & ~c.disabled.load(std::memory_order_relaxed) & tiers) == tiers;
}

uint32_t disabled_tiers() {
    return choice().disabled.load(std::memory_order_relaxed);
}

void set_disabled_tiers(uint32_t tiers) {
    choice().disabled.store(tiers, std::memory_order_relaxed);
}

// Takes one word per turn, matched whole and by case: "fast, avx2" gives 1 | 4 = 5, and a value of
// separators alone gives 0. Unknown words add no bits and are dropped when `unknown` is null.
uint32_t parse_disabled_tiers(std::string_view words, std::string* unknown) {
    uint32_t tiers = 0;
    while (!words.empty()) {
        const size_t start = words.find_first_not_of(" ,\t");
        if (start == std::string_view::npos) {
            break;
        }
        words.remove_prefix(start);
        const std::string_view word = words.substr(0, words.find_first_of(" ,\t"));
        words.remove_prefix(word.size());
        bool known = false;
        for (const Word& w : kWords) {
            if (w.name == word) {
                tiers |= w.tiers;
                known = true;
            }
        }
        if (!known && unknown != nullptr) {
            unknown->append(unknown->empty() ? "" : " ").append(word);
        }
    }
    return tiers;
}

}  // namespace platform
