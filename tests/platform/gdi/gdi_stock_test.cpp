// The stock objects with the font layer linked: the stock fonts come with
// it, though nothing calls the font code before them.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"

namespace {

TEST(GdiStock, FontsComeWithTheFontLayer) {
    const HGDIOBJ system = GetStockObject(SYSTEM_FONT);
    const HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
    EXPECT_NE(system, 0u);
    EXPECT_NE(gui, 0u);
    EXPECT_NE(system, gui);
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), system);
    EXPECT_NE(GetStockObject(WHITE_BRUSH), 0u);
}

}  // namespace
