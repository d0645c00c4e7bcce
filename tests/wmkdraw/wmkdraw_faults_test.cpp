// Every call, failures included, deletes what it made, restores the device
// context and leaves the page either as it was or as the full drawing has it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "tests/wmkdraw/bitmap_files.h"
#include "tests/wmkdraw/page_fixture.h"

namespace {

using platform::Fault;
using wmktest::Page;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// One record to draw, with the name that failure messages show for it.
struct Case {
    const char* name;
    WMK_INFO info;
    uint32_t resolution;
};

// Covers page mode and box mode with rectangle, circle and outline frames, then a bitmap. The text
// box is inset by 10 and 5 pixels on each side: 160 - 20 = 140 wide from x = 10 ends at 150, which
// leaves a strip of page around it.
std::vector<Case> cases(const std::string& bitmapPath) {
    auto text = [](BYTE placeMode, BYTE frameStyle, BYTE drawFlags) {
        WMK_INFO info = wmktest::text_record("Wk", placeMode, frameStyle, 40);
        info.drawFlags = drawFlags;
        info.angle = 20;
        info.boxX = 10;
        info.boxY = 5;
        info.boxWidth = kWidth - 20;
        info.boxHeight = kHeight - 10;
        return info;
    };
    WMK_INFO bitmap{};
    bitmap.drawFlags = 0x80;
    bitmap.placeMode = kPlaceBox;
    bitmap.boxWidth = kWidth;
    bitmap.boxHeight = kHeight;
    bitmap.size = 200;
    // The copy stops one byte short of the field, and the record was zeroed above, so the text
    // ends in a NUL even when the path is cut.
    std::strncpy(bitmap.text, bitmapPath.c_str(), sizeof bitmap.text - 1);
    return {
        {"page circle screened", text(0, kFrameCircle, 0), 100},
        {"page rectangle solid", text(0, kFrameRect, 1), 100},
        {"page outline", text(0, kFrameOutline, 0), 100},
        {"box rectangle", text(kPlaceBox, kFrameRect, 0), 100},
        {"box circle", text(kPlaceBox, kFrameCircle, 1), 100},
        {"box outline", text(kPlaceBox, kFrameOutline, 1), 100},
        {"bitmap", bitmap, 100},
    };
}

// The drawing state a caller had before the call.
struct DcState {
    // Pen, brush and font are compared as handles: an equal-looking replacement does not count as
    // restored, it has to be the very object the caller had selected.
    int rop, bkMode, fillMode, stretchMode;
    COLORREF text, background;
    HGDIOBJ pen, brush, font;
    bool operator==(const DcState&) const = default;
};

DcState state_of(HDC dc) {
    return {GetROP2(dc),
            GetBkMode(dc),
            GetPolyFillMode(dc),
            GetStretchBltMode(dc),
            GetTextColor(dc),
            GetBkColor(dc),
            GetCurrentObject(dc, OBJ_PEN),
            GetCurrentObject(dc, OBJ_BRUSH),
            GetCurrentObject(dc, OBJ_FONT)};
}

// The raster operation, stretch mode and both colours differ from what a new device context has. A
// drawing that put back defaults instead of the caller's values would show up in the comparison.
void set_caller_state(HDC dc) {
    SetROP2(dc, R2_NOTXORPEN);
    SetBkMode(dc, OPAQUE);
    SetPolyFillMode(dc, ALTERNATE);
    SetStretchBltMode(dc, HALFTONE);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
}

// Each case is first drawn without faults for reference, then repeated for 9 kinds of fault with 5
// skip counts, 45 runs in all. Every run gets a fresh page and is checked for leaks, caller state
// and pixels.
TEST(WatermarkFaults, NothingLeaksAndThePageIsNeverHalfDrawn) {
    wmktest::BitmapDrive drive;
    std::string path = drive.write("faults.bmp", wmktest::BitmapFile::rgb24(9, 7, [](int x, int y) {
                                                     return RGB(x * 20, y * 30, 77);
                                                 }).bytes());
    const Fault faults[] = {Fault::Allocation, Fault::DeviceContext, Fault::Bitmap,
                            Fault::Font,       Fault::Brush,         Fault::Pen,
                            Fault::Region,     Fault::Path,          Fault::FileOpen};
    for (const Case& c : cases(path)) {
        std::vector<COLORREF> full;
        {
            // The reference page lives in its own block, so its objects are gone before the
            // counting below starts.
            Page page(kWidth, kHeight, wmktest::varied);
            ASSERT_NE(page.draw(c.info, c.resolution), 0) << c.name;
            full = page.snapshot();
        }
        int refused = 0;
        for (Fault fault : faults) {
            // Raising the skip count moves the failure to a later request of the same kind, so
            // that cleanup is tried with more and more already made.
            for (uint32_t skip = 0; skip < 5; ++skip) {
                Page page(kWidth, kHeight, wmktest::varied);
                set_caller_state(page.dc);
                std::vector<COLORREF> before = page.snapshot();
                // Taken after set_caller_state, since these are the values the drawing has to put
                // back.
                DcState callerState = state_of(page.dc);
                // Counted once the page exists, so the page's own bitmap and device context belong
                // to the baseline and do not look like leaks.
                size_t objects = platform::live_gdi_objects();
                size_t blocks = platform::live_objects(platform::ObjectKind::Memory);

                platform::fail_next(fault, 1, skip);
                int32_t result = page.draw(c.info, c.resolution);
                // A skip count may exceed the number of requests the drawing makes, leaving the
                // fault pending. It is cleared here so that it cannot hit the checks or the next
                // page.
                platform::clear_faults();

                std::string where = std::string(c.name) + " fault " +
                                    std::to_string(static_cast<int>(fault)) + " skip " +
                                    std::to_string(skip);
                EXPECT_EQ(platform::live_gdi_objects(), objects) << where;
                EXPECT_EQ(platform::live_objects(platform::ObjectKind::Memory), blocks) << where;
                EXPECT_TRUE(state_of(page.dc) == callerState) << where;
                std::vector<COLORREF> after = page.snapshot();
                // A result of 0 means the drawing was refused, and then not one pixel may differ
                // from before.
                if (result == 0) {
                    ++refused;
                    EXPECT_EQ(after, before) << where;
                    continue;
                }
                // A non-zero result can come from a run that got round the fault or never met it.
                // Each pixel may be the old one or the one from the reference drawing; a third
                // value would be an intermediate step left on the page.
                for (size_t i = 0; i < after.size(); ++i) {
                    ASSERT_TRUE(after[i] == before[i] || after[i] == full[i])
                        << where << " pixel " << i;
                }
            }
        }
        // Guards the test itself: if the faults never reached the drawing, all 45 runs would
        // succeed and prove nothing about failures.
        EXPECT_GE(refused, 3) << c.name;
    }
}

TEST(WatermarkFaults, NullRecordAndNullResult) {
    Page page(kWidth, kHeight);
    // Starts at a value other than 0, so the check below proves that the call wrote to it.
    int32_t result = 7;
    // The return value is 1 even though nothing can be drawn; the failure is told through the
    // result, which becomes 0.
    EXPECT_EQ(WMK_Draw32(page.dc, nullptr, 100, &result), 1);
    EXPECT_EQ(result, 0);
    WMK_INFO info = wmktest::text_record("x", kPlaceBox, kFrameNone, 20);
    EXPECT_EQ(WMK_Draw32(page.dc, &info, 100, nullptr), 1);
}

}  // namespace
