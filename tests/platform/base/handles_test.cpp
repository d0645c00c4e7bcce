// Handle values, kinds and live counts.
#include "platform/base/handles.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Exercises the handle table with a minimal Region object: adding, finding and removing by kind,
// and counting live objects. The counts are global to the process, so each test must remove what
// it adds for the zero checks to hold.
struct Thing : platform::Object {
    Thing() : Object(platform::ObjectKind::Region) {}
};

TEST(Handles, ValuesAreDistinctNonZeroMultiplesOfFour) {
    std::set<uint32_t> seen;
    for (int i = 0; i < 100; ++i) {
        uint32_t h = platform::add_handle(std::make_shared<Thing>());
        EXPECT_NE(h, 0u);
        EXPECT_NE(h, 0xFFFFFFFFu);
        EXPECT_EQ(h % 4, 0u);
        // insert reports false for a value already present, so this catches a repeated handle.
        EXPECT_TRUE(seen.insert(h).second);
    }
    for (uint32_t h : seen) {
        EXPECT_TRUE(platform::remove_handle(h, platform::ObjectKind::Region));
    }
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Region), 0u);
}

TEST(Handles, LookupChecksTheKind) {
    uint32_t h = platform::add_handle(std::make_shared<Thing>());
    EXPECT_NE(platform::find_handle(h, platform::ObjectKind::Region), nullptr);
    EXPECT_EQ(platform::find_handle(h, platform::ObjectKind::Pen), nullptr);
    // A removal with the wrong kind must leave the entry alone, as the lookup below relies on it.
    EXPECT_FALSE(platform::remove_handle(h, platform::ObjectKind::Pen));
    {
        auto held = platform::find_handle(h, platform::ObjectKind::Region);
        EXPECT_TRUE(platform::remove_handle(h, platform::ObjectKind::Region));
        // Removing the handle does not destroy the object while held still owns it, so the count
        // falls to 0 only after this scope.
        EXPECT_EQ(platform::live_objects(platform::ObjectKind::Region), 1u);
    }
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Region), 0u);
    EXPECT_EQ(platform::find_handle(h, platform::ObjectKind::Region), nullptr);
}

}  // namespace
