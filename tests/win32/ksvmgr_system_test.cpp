// KSVMGR.EXE under Wine where it meets the system beyond messages and
// mappings: its message boxes, the model data libraries it loads, and the
// profile (WIN.INI) it reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ksv/ksv.h"
#include "tests/win32/dll_image.h"
#include "tests/win32/udp_responder.h"
#include "tests/win32/win32_processes.h"

namespace {

using win32test::ProgramRun;

ProgramRun Ksvctl(const std::string& arguments) {
    return win32test::RunProgram("\"" + win32test::program_folder() + "KSVCTL.EXE\" " + arguments);
}

constexpr char kReceiveErrorCaption[] = "NetprnRead Error";

// A message box of the service as the desktop shows it.
struct MessageBoxSeen {
    HWND window = nullptr;
    std::vector<std::string> texts;  // of its controls: the text, the button
};

BOOL CALLBACK collect_text(HWND child, LPARAM into) {
    char text[256] = {};
    GetWindowTextA(child, text, sizeof text);
    reinterpret_cast<std::vector<std::string>*>(into)->push_back(text);
    return TRUE;
}

// Waits up to ten seconds for a dialog window with this caption.
MessageBoxSeen WaitForMessageBox(const char* caption) {
    MessageBoxSeen seen;
    for (int i = 0; i < 500 && seen.window == nullptr; ++i) {
        seen.window = FindWindowA("#32770", caption);
        if (seen.window == nullptr) {
            Sleep(20);
        }
    }
    if (seen.window != nullptr) {
        EnumChildWindows(seen.window, collect_text, reinterpret_cast<LPARAM>(&seen.texts));
    }
    return seen;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts) {
        if (t == text) {
            return true;
        }
    }
    return false;
}

// Presses OK on every box of the caption until none is left (a box whose
// loop runs another one ends after it); true when none is left within ten
// seconds.
bool PressOkOnEvery(const char* caption) {
    for (int i = 0; i < 500; ++i) {
        HWND box = FindWindowA("#32770", caption);
        if (box == nullptr) {
            return true;
        }
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        Sleep(20);
    }
    return false;
}

// A datagram larger than the service's 2048-byte receive buffer fails its
// recvfrom with WSAEMSGSIZE, which the service shows in a message box. On
// Wine without a display (the null graphics driver) MessageBoxA does not
// return by itself: the box is a dialog window on the hidden desktop, and
// its modal loop runs until a button is pressed, still handling the
// service's sent messages and timers. The test finds the window, reads its
// text and presses OK, and the service goes on.
TEST(KsvmgrSystem, AnOversizedDatagramShowsTheReceiveErrorBox) {
    win32test::UdpResponder printer(std::string(3000, 'X'));
    ASSERT_FALSE(printer.address().empty());
    win32test::ServiceProcess service;
    ASSERT_NE(service.Window(), nullptr);
    ASSERT_EQ(Ksvctl("addport " + printer.address()).exitCode, 0u);
    ASSERT_EQ(Ksvctl("open " + printer.address()).exitCode, 0u);
    ASSERT_EQ(Ksvctl("setwatch " + printer.address() + " 5000").exitCode, 0u);

    const MessageBoxSeen box = WaitForMessageBox(kReceiveErrorCaption);
    ASSERT_NE(box.window, nullptr);
    DWORD owner = 0;
    GetWindowThreadProcessId(box.window, &owner);
    EXPECT_EQ(owner, service.id());
    EXPECT_TRUE(Holds(box.texts, "Error on recvfrom() 10040"))
        << ::testing::PrintToString(box.texts);
    EXPECT_TRUE(Holds(box.texts, "OK")) << ::testing::PrintToString(box.texts);
    EXPECT_TRUE(IsWindow(box.window)) << "the box waits for its button";
    // The box's own message loop still serves the clients.
    EXPECT_EQ(Ksvctl("geterror 1").exitCode, 0u);

    ASSERT_EQ(Ksvctl("setwatch " + printer.address() + " 0").exitCode, 0u);
    EXPECT_TRUE(PressOkOnEvery(kReceiveErrorCaption));
    EXPECT_FALSE(IsWindow(box.window)) << "OK ends the box";
    EXPECT_GE(printer.answered(), 1);
    EXPECT_EQ(Ksvctl("close 0x00010001").exitCode, 0u);
    EXPECT_TRUE(service.Ends()) << "the service went on after the box and ends with its last port";
}

// The default printer's line of the profile ([windows] device=), put back
// as it was at the end of the test.
class DefaultPrinterLine {
public:
    DefaultPrinterLine() {
        char value[512] = {};
        had_ = GetProfileStringA("windows", "device", "", value, sizeof value) > 0;
        value_ = value;
    }
    ~DefaultPrinterLine() {
        WriteProfileStringA("windows", "device", had_ ? value_.c_str() : nullptr);
    }
    DefaultPrinterLine(const DefaultPrinterLine&) = delete;
    DefaultPrinterLine& operator=(const DefaultPrinterLine&) = delete;

private:
    bool had_ = false;
    std::string value_;
};

std::string ManualOpen(const std::string& name = "") {
    const ProgramRun run = Ksvctl("manopen " + name);
    std::string output;
    for (char c : run.output) {
        if (c != '\r') {
            output += c;
        }
    }
    return output;
}

// The manual port is the default printer's port, which the service reads
// from WIN.INI (through the profile calls: Wine keeps the [windows] section
// in the registry, as Windows does) whenever it is asked, so a change of
// the profile reaches the running service.
TEST(KsvmgrSystem, TheProfilesDefaultPrinterIsTheManualPort) {
    DefaultPrinterLine saved;
    WriteProfileStringA("windows", "device", nullptr);
    char none[8] = {};
    ASSERT_EQ(GetProfileStringA("windows", "device", "", none, sizeof none), 0u);
    win32test::ServiceProcess service;
    ASSERT_NE(service.Window(), nullptr);

    // Without a default printer the manual port is LPT1:; asked again, the
    // service records that none is set up on it.
    EXPECT_EQ(ManualOpen(), "result: 1\nname: LPT1:\n");
    EXPECT_EQ(ManualOpen(), "result: 1\nname: LPT1:\n");
    const std::string noDefault = Ksvctl("manerror get").output;
    EXPECT_EQ(noDefault.rfind("result: 4\r\n", 0), 0u) << noDefault;
    // 通常使うプリンタを正しく設定してください。
    EXPECT_NE(noDefault.find("text: \xE9\x80\x9A\xE5\xB8\xB8\xE4\xBD\xBF\xE3\x81\x86"),
              std::string::npos)
        << noDefault;

    ASSERT_TRUE(WriteProfileStringA("windows", "device", "Colour Printer,TAVDRV,LPT2:,15,45"));
    char stored[64] = {};
    GetProfileStringA("windows", "device", "", stored, sizeof stored);
    ASSERT_STREQ(stored, "Colour Printer,TAVDRV,LPT2:,15,45");
    EXPECT_EQ(ManualOpen(), "result: 1\nname: LPT2:\n") << "the port after the second comma";
    EXPECT_EQ(Ksvctl("manerror get").output.rfind("result: 0\r\n", 0), 0u) << "no longer missing";
    EXPECT_EQ(ManualOpen("LPT1:"), "result: 0\nname: LPT1:\n") << "only the default printer's port";
    EXPECT_EQ(ManualOpen("LPT2:"), "result: 1\nname: LPT2:\n");
    const std::string status = Ksvctl("status LPT2:").output;
    EXPECT_EQ(status.rfind("1 LPT2:: open 2, watch 3000 ms, ", 0), 0u) << status;
}

}  // namespace
