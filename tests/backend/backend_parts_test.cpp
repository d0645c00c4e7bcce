// The backend's pure parts: device URIs, the status reply parser, the
// reasons table and the STATE: changes between two states.
#include <gtest/gtest.h>

#include <string>

#include "backend/device_list.h"
#include "backend/device_uri.h"
#include "backend/state_reasons.h"
#include "backend/status_report.h"

namespace {

using ksvbackend::PrinterState;
using namespace std::string_literals;

TEST(BackendUri, PortNamesFromUris) {
    struct Case {
        const char* uri;
        const char* port;  // nullptr: refused
    };
    const Case cases[] = {
        {"ksv:/LPT1", "LPT1"},
        {"ksv://LPT2", "LPT2"},
        {"ksv:/", nullptr},
        {"ksv:LPT1", nullptr},
        {"ksvx:/LPT1", nullptr},
        {"socket://LPT1", nullptr},
        {"ksv:/LPT1;x", nullptr},
        {"ksv:/../etc", nullptr},
        {"ksv:/LPT1/", nullptr},
        {"ksv:/ABCDEFGHIJKLMNOP", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto port = ksvbackend::PortOfUri(c.uri);
        if (c.port == nullptr) {
            EXPECT_FALSE(port.has_value()) << c.uri;
        } else {
            EXPECT_EQ(port.value_or("(none)"), c.port) << c.uri;
            EXPECT_EQ(ksvbackend::UriOfPort(*port), "ksv:/"s + c.port);
        }
    }
}

TEST(BackendDeviceList, NamesFromTheDeviceId) {
    struct Case {
        const char* id;
        const char* makeAndModel;
    };
    const Case cases[] = {
        {"MFG:TAVRO;CMD:R00;MDL:SIMCOLOR 1;", "TAVRO SIMCOLOR 1"},
        {"MANUFACTURER:A;MODEL:B;", "A B"},
        {"CMD:R00;MDL:M;", "M"},
        {"XMFG:no;MFG:yes;", "yes"},
        {"", "Unknown"},
    };
    for (const Case& c : cases) {
        ksvbackend::DeviceNames names = ksvbackend::NamesOf(c.id, "LPT3");
        EXPECT_EQ(names.makeAndModel, c.makeAndModel) << c.id;
        EXPECT_EQ(names.info, c.makeAndModel + " (LPT3)"s) << c.id;
    }
}

TEST(BackendStatusReport, ParsesTheLastCompleteReply) {
    struct Case {
        std::string bytes;
        bool parsed;
        PrinterState state;
    };
    const Case cases[] = {
        {"\x1bS@0\r0\r1\x1b ", true, {{0}, 0, 3}},
        {"\x1bS@32\r1\r2\x1b ", true, {{32}, 1, 4}},
        {"\x1bS@40,44\r0\x1b ", true, {{40, 44}, 0, 0}},
        {"\x1bS@0\r0\rT\x1b \x1bS@36\r1\rM\x1b ", true, {{36}, 1, 2}},
        // A reply set of the query command: the status reply ends at the next reply.
        {"\x1bS@17\r0\r1\x1b"
         "C@1\n\x1b ",
         true,
         {{17}, 0, 3}},
        {"\x1bS@0\r0\r9\x1b ", true, {{0}, 0, 0}},
        {"\x1bS@36\r1\r1", false, {}},  // not complete yet
        {"\x1bS@x\r0\x1b ", false, {}},
        {"\x1bS@1\x1b ", false, {}},
        {"\x1bS@1,\r0\x1b ", false, {}},
        {"\x1bS@99999999999\r0\x1b ", false, {}},
        {"\x1bS@1\r0\r1\r2\x1b ", false, {}},
        {"", false, {}},
        {"\x1b \x1b", false, {}},
    };
    for (const Case& c : cases) {
        auto state = ksvbackend::ParseStatusReport(c.bytes);
        ASSERT_EQ(state.has_value(), c.parsed) << testing::PrintToString(c.bytes);
        if (state) {
            EXPECT_EQ(*state, c.state) << testing::PrintToString(c.bytes);
        }
    }
}

TEST(BackendStatusReport, ListsBecomeTheRecordsListStatus) {
    EXPECT_EQ(ksvbackend::StatusValue({{32}, 0, 0}), 32u);
    EXPECT_EQ(ksvbackend::StatusValue({{40, 44}, 0, 0}), 107u + (84u << 16));
    EXPECT_EQ(ksvbackend::StatusValue({{65535, 2}, 0, 0}), 107u + (1u << 16));
}

TEST(BackendReasons, StateChangesBetweenTwoStates) {
    struct Row {
        PrinterState before;
        PrinterState after;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {{{0}, 0, 3}, {{0}, 1, 3}, {}},  // busy alone is no reason
        {{{0}, 0, 3}, {{32}, 1, 3}, {"STATE: +media-empty-error"}},
        {{{32}, 1, 3}, {{0}, 0, 3}, {"STATE: -media-empty-error"}},
        {{{32}, 1, 3}, {{32}, 0, 3}, {}},
        {{{1}, 0, 3}, {{32}, 0, 3}, {"STATE: -media-empty-warning", "STATE: +media-empty-error"}},
        {{{0}, 0, 3}, {{36}, 1, 3}, {"STATE: +cover-open-error"}},
        {{{0}, 0, 3}, {{4}, 0, 3}, {"STATE: +toner-low-warning"}},
        {{{0}, 0, 3}, {{40}, 0, 3}, {"STATE: +toner-empty-error"}},
        {{{36}, 0, 3},
         {{40, 44}, 0, 3},
         {"STATE: -cover-open-error", "STATE: +media-jam-error,toner-empty-error"}},
        {{{0}, 0, 3}, {{45}, 0, 3}, {"STATE: +media-jam-error"}},
        {{{0}, 0, 3}, {{46, 44}, 0, 3}, {"STATE: +media-jam-error"}},
        {{{0}, 0, 3}, {{99}, 0, 3}, {"STATE: +offline-report"}},
        {{{0}, 0, 3}, {{17}, 0, 3}, {"STATE: +fuser-under-temp-report"}},
        {{{0}, 0, 3}, {{8}, 0, 3}, {"STATE: +opc-near-eol-warning"}},
        {{{0}, 0, 3}, {{30}, 0, 3}, {"STATE: +input-tray-missing-error"}},
        {{{0}, 0, 3}, {{27}, 0, 3}, {"STATE: +media-needed-error"}},
        {{{0}, 0, 3}, {{50}, 0, 3}, {"STATE: +other-error"}},
        {{{0}, 0, 3}, {{200}, 0, 3}, {"STATE: +other-error"}},
        {{{0}, 0, 3}, {{97}, 0, 3}, {}},
        {{{0}, 0, 3}, {{18}, 0, 3}, {}},
        {{{0}, 0, 3}, {{23}, 0, 3}, {}},
        {{{24}, 0, 3}, {{0}, 0, 3}, {"STATE: -other-error"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ksvbackend::StateChanges(ksvbackend::ReasonsOf(row.before),
                                           ksvbackend::ReasonsOf(row.after)),
                  row.lines)
            << testing::PrintToString(row.before.codes) << " -> "
            << testing::PrintToString(row.after.codes);
    }
}

}  // namespace
