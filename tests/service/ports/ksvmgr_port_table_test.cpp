// The port table in-process: name equality, allocation failures, the
// window creation path and the manual error texts.
#include "service/ports/port_table.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "platform/user/message.h"
#include "platform/user/window.h"
#include "platform/win32.h"
#include "service/ports/error_codes.h"
#include "service/requests/requests.h"
#include "service/service_state.h"
#include "service/window_proc.h"
#include "tests/platform/kernel/private_runtime.h"

namespace {

// Exercises the port table by direct calls, then the service window's creation path, the request
// table and the manual error texts. A PrivateRuntime stands before the first AddPort or window
// call of a test, and armed allocation failures show what the table keeps when a port cannot be
// made. The tests that add ports end with FreeAllPorts. The error texts are Shift-JIS, so this
// helper turns them into UTF-8 for comparison with the literals here.
std::string utf8(std::string_view shiftJis) {
    std::string in(shiftJis);
    // Three bytes for each input byte is enough: a one-byte half-width katakana grows to three, a
    // two-byte character usually to three in all.
    std::string out(in.size() * 3, '\0');
    iconv_t cd = iconv_open("UTF-8", "CP932");
    char* src = in.data();
    char* dst = out.data();
    size_t srcLeft = in.size();
    size_t dstLeft = out.size();
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    EXPECT_NE(r, static_cast<size_t>(-1));
    // iconv lowers dstLeft by what it wrote, so the difference is the text's length. Six two-byte
    // characters give 12 bytes in, 36 reserved, 18 left and 18 kept.
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(KsvmgrPortTable, NamesIgnoreOneTrailingColon) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // One colon at most is ignored on either side, and case counts. "LPT1::" still has a colon
    // after losing one, so it differs from "LPT1", while ":" equals the empty name.
    const Case cases[] = {
        {"LPT1", "LPT1:", true},   {"LPT1:", "LPT1", true},
        {"LPT1::", "LPT1", false}, {"lpt1", "LPT1", false},
        {"", ":", true},           {"", "", true},
        {":", "::", false},        {"10.0.0.1", "10.0.0.1:", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortNamesEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(KsvmgrPortTable, AllocationFailureRecordsCode5AndChangesNothing) {
    PrivateRuntime runtime;
    PortTable table{};
    ASSERT_TRUE(AddPort(table, "LPT1"));
    // Arms a single failure: the next AddPort meets it, and the same call succeeds further down.
    platform::fail_next(platform::Fault::Allocation);
    EXPECT_FALSE(AddPort(table, "LPT2"));
    EXPECT_EQ(table.count, 1u);
    // The refused port has no context of its own, so the code is read from the port already in the
    // table.
    EXPECT_EQ(uint32_t{FindPortByKey(table, 0)->lastError}, 5u);
    EXPECT_TRUE(AddPort(table, "LPT2"));
    // Id 1 shows that the failed attempt used up no number. The lookup also accepts the trailing
    // colon.
    EXPECT_EQ(uint32_t{FindPortByName(table, "LPT2:")->portId}, 1u);
    FreeAllPorts(table);
    EXPECT_EQ(table.count, 0u);
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Memory), 0u);
}

TEST(KsvmgrPortTable, UnlinkingKeepsTheOrder) {
    PrivateRuntime runtime;
    PortTable table{};
    for (const char* name : {"A", "B", "C", "D"}) {
        ASSERT_TRUE(AddPort(table, name));
    }
    ASSERT_TRUE(DeletePort(table, "A"));
    ASSERT_TRUE(DeletePort(table, "C"));
    // A to D hold ids 0 to 3. With 0 and 2 free, E takes 0, the lowest, but is linked at the end,
    // hence "B1D3E0".
    ASSERT_TRUE(AddPort(table, "E"));
    std::string order;
    for (PortContext* c = NextPort(table, nullptr); c != nullptr; c = NextPort(table, c)) {
        order += c->portName;
        order += std::to_string(c->portId);
    }
    EXPECT_EQ(order, "B1D3E0");
    ASSERT_TRUE(DeletePort(table, "E"));
    // Once the last port is removed, D must end the list. A link left pointing at E would show
    // here.
    EXPECT_EQ(NextPort(table, FindPortByName(table, "D")), nullptr);
    FreeAllPorts(table);
}

TEST(KsvmgrPortTable, ADeletedPortClosesTheEventsItWasGiven) {
    PrivateRuntime runtime;
    PortTable table{};
    const size_t before = platform::live_objects(platform::ObjectKind::Event);
    ASSERT_TRUE(AddPort(table, "LPT2"));
    PortContext* port = FindPortByName(table, "LPT2");
    port->statusEvent = HandleToULong(CreateEventA(nullptr, TRUE, FALSE, "KSVGetStatus"));
    port->status2Event = HandleToULong(CreateEventA(nullptr, TRUE, FALSE, "KSVGetStatus2"));
    ASSERT_EQ(platform::live_objects(platform::ObjectKind::Event), before + 2);
    ASSERT_TRUE(DeletePort(table, "LPT2"));
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Event), before);
    FreeAllPorts(table);
}

TEST(KsvmgrPortTable, FailedFirstPortShowsTheBoxAndEndsTheService) {
    PrivateRuntime runtime;
    WNDCLASSA c{};
    c.lpfnWndProc = ServiceWindowProc;
    c.lpszClassName = kServiceClass;
    ASSERT_NE(RegisterClassA(&c), 0);
    // Armed after the class is registered and just before the window is created, so that the
    // failure strikes the first port's allocation.
    platform::fail_next(platform::Fault::Allocation);
    // The message box arrives on stderr as text, so the capture has to surround the window
    // creation.
    testing::internal::CaptureStderr();
    HWND hwnd = CreateWindowExA(0, kServiceClass, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    std::string box = testing::internal::GetCapturedStderr();
    ASSERT_NE(hwnd, 0u) << "creation goes on";
    // プリンタがオープンできませんでした。
    EXPECT_EQ(box,
              "KSVEXE: \u30d7\u30ea\u30f3\u30bf\u304c\u30aa\u30fc\u30d7\u30f3\u3067\u304d"
              "\u307e\u305b\u3093\u3067\u3057\u305f\u3002\n");
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    // The failure ends the service through the queue: first WM_DESTROY, then the quit message, for
    // which GetMessageA returns 0 with the exit code in wParam.
    EXPECT_EQ(m.message, WM_DESTROY);
    EXPECT_EQ(DispatchMessageA(&m), 1);
    EXPECT_FALSE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(Service().ports.count, 0u);
}

TEST(KsvmgrPortTable, RequestTableMatchesTheMessageNumbers) {
    struct Row {
        UINT offset;  // from WM_USER
        const char* token;
    };
    const Row expected[] = {
        {10, "enumport"},      {11, "addport"},     {12, "deleteport"},  {13, "portopen"},
        {14, "portclose"},     {15, "setwatch"},    {17, "getwatch"},    {18, "setlog"},
        {19, "getlog"},        {20, "getportinfo"}, {21, "getprninfo"},  {22, "getmodel"},
        {23, "statusevent"},   {30, "seterror"},    {31, "geterror"},    {32, "suspend"},
        {33, "resume"},        {34, "setmon"},      {35, "manseterror"}, {36, "mangeterror"},
        {37, "manclearerror"}, {38, "manopen"},     {39, "manclose"},    {40, "manprninfo"},
        {41, "getbprninfo"},
    };
    size_t count = 0;
    const RequestEntry* table = RequestTable(count);
    // An ASSERT, because the loop below indexes both tables with the same count.
    ASSERT_EQ(count, std::size(expected));
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(table[i].message, WM_USER + expected[i].offset);
        EXPECT_STREQ(table[i].token, expected[i].token);
        EXPECT_EQ(FindRequest(table[i].message), table[i].handler);
    }
    // Offsets just outside the table and in its gaps, such as 16 between setwatch and getwatch,
    // must find no handler.
    for (UINT offset : {9u, 16u, 24u, 29u, 42u, 100u}) {
        EXPECT_EQ(FindRequest(WM_USER + offset), nullptr) << offset;
    }
}

TEST(KsvmgrPortTable, ManualErrorTexts) {
    const char* expected[] = {
        "通常使うプリンタをローカルポートに接続してください。",
        "TAVROプリンタを接続してください。",
        "このプリンタWardexは現在接続されているプリンタをサポートしていません。",
        "通常使うプリンタを正しく設定してください。",
        "通常使うプリンタは双方向通信機能をサポートしていません。",
        "印刷中です。",
    };
    for (uint32_t code = 1; code <= 6; ++code) {
        // Codes start at 1 and the array at 0. Codes 0 and 7, on either side of the range, give an
        // empty text.
        EXPECT_EQ(utf8(ManualErrorText(code)), expected[code - 1]) << code;
    }
    EXPECT_TRUE(ManualErrorText(0).empty());
    EXPECT_TRUE(ManualErrorText(7).empty());
}

}  // namespace
