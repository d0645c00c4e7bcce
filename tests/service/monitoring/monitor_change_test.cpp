// The change check after a successful read of a local port.
#include <gtest/gtest.h>

#include <memory>

#include "service/monitoring/local_poll.h"

namespace {

// A copy of a field of the byte-packed context, for the comparisons, which
// take references.
template <typename T>
T Value(T field) {
    return field;
}

struct Reading {
    uint32_t status, subStatus, paperSource;
    uint8_t errorFlag;
};

TEST(MonitorChangeCheck, WhatAsksForAnInformationRead) {
    struct Case {
        const char* what;
        Reading now;
        uint32_t needInfoRead;
    };
    const Reading last = {17, 0, 3, 0};
    const Case cases[] = {
        {"nothing changed", {17, 0, 3, 0}, 0},  {"the status alone", {18, 0, 3, 0}, 0},
        {"status 1", {1, 0, 3, 0}, 1},          {"the sub-status", {17, 1, 3, 0}, 1},
        {"the paper source", {17, 0, 4, 0}, 1}, {"the error flag", {17, 0, 3, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto context = std::make_unique<PortContext>();
        context->lastStatus = last.status;
        context->lastSubStatus = last.subStatus;
        context->lastPaperSource = last.paperSource;
        context->lastErrorFlag = last.errorFlag;
        context->needFullStatus = 1;
        PrinterStatus& r = context->printerStatus;
        r.status = c.now.status;
        r.subStatus = c.now.subStatus;
        r.paperSource = c.now.paperSource;
        r.errorFlag = c.now.errorFlag;
        CheckForChange(*context);
        EXPECT_EQ(Value(context->needInfoRead), c.needInfoRead);
        EXPECT_EQ(Value(context->needFullStatus), 0u);
        EXPECT_EQ(Value(context->lastStatus), c.now.status);
        EXPECT_EQ(Value(context->lastSubStatus), c.now.subStatus);
        EXPECT_EQ(Value(context->lastPaperSource), c.now.paperSource);
        EXPECT_EQ(Value(context->lastErrorFlag), c.now.errorFlag);
    }
}

}  // namespace
