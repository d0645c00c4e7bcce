// The stock objects without the font layer: brushes, pens and their
// handles as with it, no stock fonts.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"

namespace {

TEST(GdiStockAlone, BrushesAndPensWithoutFonts) {
    for (int index : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                      WHITE_PEN, BLACK_PEN, NULL_PEN}) {
        const HGDIOBJ object = GetStockObject(index);
        EXPECT_NE(object, 0u) << index;
        EXPECT_EQ(GetStockObject(index), object) << "one handle per stock object";
    }
    EXPECT_NE(GetStockObject(WHITE_BRUSH), GetStockObject(BLACK_BRUSH));
    for (int index : {-1, 9, 12, 14, 16, 18, 21}) {
        EXPECT_EQ(GetStockObject(index), 0u) << index;
    }
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), 0u);
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), 0u);
}

}  // namespace
