// The fast path of page-mode watermarks with frames gives the very pixels
// of the plain path, over random records from a seed.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/base/cpu_tiers.h"
#include "tests/wmkdraw/page_fixture.h"

namespace {

using wmktest::Page;

// The outcome of one run, copied out of the page so that two runs can be compared after both pages
// are gone.
struct Drawn {
    int32_t result;
    std::vector<COLORREF> pixels;
};

// Both ways whatever the process chose: comparing them is the point.
Drawn draw(const WMK_INFO& info, uint32_t resolution, uint32_t pageSeed, bool fast) {
    const uint32_t chosen = platform::disabled_tiers() & ~platform::kTierFast;
    const platform::DisabledTiers tiers(fast ? chosen : chosen | platform::kTierFast);
    std::mt19937 random(pageSeed);
    std::vector<COLORREF> background(200 * 160);
    for (COLORREF& c : background) {
        // Biased toward the extremes, where AND and XOR mistakes show.
        uint32_t v = random();
        c = (v & 3) == 0 ? RGB(255, 255, 255) : (v & 3) == 1 ? 0 : (v >> 8) & 0xFFFFFF;
    }
    Page page(200, 160, [&](int x, int y) { return background[static_cast<size_t>(y) * 200 + x]; });
    int32_t result = page.draw(info, resolution);
    return {result, page.snapshot()};
}

TEST(WmkFastPath, SameAsPlainPath) {
    const char* texts[] = {"A", "Wk", "社外秘", "Copy 7"};
    const int16_t angles[] = {0, 90, 180, 270, 30, -45, 333};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // The seed fixes the record here and the background in draw, so the number in a failure
        // message is enough to repeat the case.
        std::mt19937 random(seed);
        WMK_INFO info =
            wmktest::text_record(texts[random() % 4], 0, static_cast<BYTE>(random() % 4),
                                 static_cast<WORD>(10 + random() % 60));
        info.angle = angles[random() % 7];
        info.drawFlags = static_cast<BYTE>(random() % 2);
        info.color = random() & 0xFFFFFF;
        info.boxWidth = static_cast<LONG>(100 + random() % 150);
        info.boxHeight = static_cast<LONG>(80 + random() % 120);
        uint32_t resolution = 50 + random() % 150;
        Drawn fast = draw(info, resolution, seed, true);
        Drawn plain = draw(info, resolution, seed, false);
        ASSERT_EQ(fast.result, plain.result) << "seed " << seed;
        ASSERT_EQ(fast.pixels, plain.pixels) << "seed " << seed;
    }
}

}  // namespace
