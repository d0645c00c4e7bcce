// KSVMGR.EXE under Wine, through the real USER and KERNEL: one instance per
// desktop, and the request spine with its error codes from a Windows client
// that creates its own named mappings and sends the service its messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ksv/ksv.h"
#include "tests/win32/dll_image.h"

namespace {

// A named mapping the client creates for one request.
class Mapping {
public:
    Mapping(const char* name, DWORD bytes)
        : handle_(
              CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, bytes, name)),
          view_(handle_ != nullptr
                    ? static_cast<uint8_t*>(MapViewOfFile(handle_, FILE_MAP_WRITE, 0, 0, 0))
                    : nullptr) {}
    ~Mapping() {
        if (view_ != nullptr) {
            UnmapViewOfFile(view_);
        }
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    uint8_t* bytes() const { return view_; }
    uint32_t u32() const {
        uint32_t value = 0;
        std::memcpy(&value, view_, 4);
        return value;
    }
    void set_u32(uint32_t value) { std::memcpy(view_, &value, 4); }
    void set_text(const std::string& text) { std::memcpy(view_, text.c_str(), text.size() + 1); }

private:
    HANDLE handle_;
    uint8_t* view_;
};

// A started KSVMGR.EXE; it is ended at the end of the test if it still runs.
class Service {
public:
    Service() { process_ = Start(); }
    ~Service() {
        if (process_.hProcess != nullptr) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_.hProcess, 1);
                WaitForSingleObject(process_.hProcess, 10000);
            }
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    static PROCESS_INFORMATION Start() {
        std::string command = "\"" + win32test::program_folder() + "KSVMGR.EXE\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process);
        return process;
    }

    // The service window once it is there; null after about ten seconds.
    HWND Window() const {
        for (int i = 0; i < 500; ++i) {
            if (HWND window = FindWindowA(KSV_SERVICE_CLASS, KSV_SERVICE_TITLE)) {
                return window;
            }
            Sleep(20);
        }
        return nullptr;
    }

    // True when the process ends by itself within ten seconds, with `code`.
    bool EndsWith(DWORD code) const {
        DWORD exit = 0;
        return WaitForSingleObject(process_.hProcess, 10000) == WAIT_OBJECT_0 &&
               GetExitCodeProcess(process_.hProcess, &exit) && exit == code;
    }

    HANDLE process() const { return process_.hProcess; }

private:
    PROCESS_INFORMATION process_{};
};

LRESULT SendName(HWND window, UINT request, const char* mapping, const std::string& name) {
    Mapping in(mapping, static_cast<DWORD>(name.size() + 1));
    in.set_text(name);
    return SendMessageA(window, request, 0, 0);
}

LRESULT AddPort(HWND window, const std::string& name) {
    return SendName(window, KSV_REQ_ADDPORT, KSV_MAP_ADDPORT_L, name);
}

LRESULT DeletePort(HWND window, const std::string& name) {
    return SendName(window, KSV_REQ_DELETEPORT, KSV_MAP_DELETEPORT_L, name);
}

LRESULT OpenPort(HWND window, const std::string& name, uint32_t& handle) {
    Mapping in(KSV_MAP_PORTOPEN_L, static_cast<DWORD>(name.size() + 1));
    Mapping out(KSV_MAP_PORTOPEN_W, 4);
    in.set_text(name);
    out.set_u32(0xFFFF);
    const LRESULT result = SendMessageA(window, KSV_REQ_PORTOPEN, 0, 0);
    handle = out.u32();
    return result;
}

uint32_t ErrorOf(HWND window, uint32_t key) {
    Mapping out(KSV_MAP_GETERROR_L, 4);
    out.set_u32(0xDEADBEEF);
    SendMessageA(window, KSV_REQ_GETERROR, key, 0);
    return out.u32();
}

// The number of ports enumport names: a first call that asks the size (and
// answers 0, the names not fitting in nothing), then one for the names.
uint32_t PortCount(HWND window) {
    Mapping sizes(KSV_MAP_ENUMPORT_L, 4);
    sizes.set_u32(0);
    SendMessageA(window, KSV_REQ_ENUMPORT, 0, 0);
    const uint32_t bytes = sizes.u32();
    Mapping names(KSV_MAP_ENUMPORT_W, bytes);
    sizes.set_u32(bytes);
    if (SendMessageA(window, KSV_REQ_ENUMPORT, 1, 0) != 1) {
        return 0xFFFFFFFF;
    }
    uint32_t count = 0;
    for (const char* at = reinterpret_cast<const char*>(names.bytes()); *at != 0;
         at += std::strlen(at) + 1) {
        ++count;
    }
    return count;
}

LRESULT SetWatch(HWND window, uint32_t key, uint32_t interval) {
    return SendMessageA(window, KSV_REQ_SETWATCH, key, static_cast<LPARAM>(interval));
}

LRESULT GetPrnInfo(HWND window, uint32_t key, KsvPrinterStatus& status) {
    Mapping out(KSV_MAP_GETPRNINFO_L, sizeof status);
    const LRESULT result = SendMessageA(window, KSV_REQ_GETPRNINFO, key, 0);
    std::memcpy(&status, out.bytes(), sizeof status);
    return result;
}

KsvPortContext ContextOf(HWND window, uint32_t key) {
    Mapping out(KSV_MAP_GETPORTINFO_L, sizeof(KsvPortContext));
    KsvPortContext context{};
    if (SendMessageA(window, KSV_REQ_GETPORTINFO, key, 0) == 1) {
        std::memcpy(&context, out.bytes(), sizeof context);
    }
    return context;
}

LRESULT Suspend(HWND window, const std::string& name, KsvSuspendReply& reply) {
    Mapping in(KSV_MAP_SUSPEND_W, static_cast<DWORD>(name.size() + 1));
    Mapping out(KSV_MAP_SUSPEND_L, sizeof reply);
    in.set_text(name);
    std::memcpy(out.bytes(), &reply, sizeof reply);
    const LRESULT result = SendMessageA(window, KSV_REQ_SUSPEND, 0, 0);
    std::memcpy(&reply, out.bytes(), sizeof reply);
    return result;
}

LRESULT SendState(HWND window, UINT request, const char* mapping, const KsvMonitorState& state) {
    Mapping in(mapping, sizeof state);
    std::memcpy(in.bytes(), &state, sizeof state);
    return SendMessageA(window, request, 0, 0);
}

// Waits for the named event to be signalled, opening it as soon as it exists.
bool WaitServiceEvent(const char* name, DWORD milliseconds) {
    for (DWORD waited = 0; waited < milliseconds; waited += 20) {
        if (HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, name)) {
            const DWORD result = WaitForSingleObject(event, milliseconds - waited);
            CloseHandle(event);
            return result == WAIT_OBJECT_0;
        }
        Sleep(20);
    }
    return false;
}

TEST(KsvmgrWin32, OneInstancePerDesktop) {
    Service first;
    ASSERT_NE(first.Window(), nullptr);
    Service second;
    EXPECT_TRUE(second.EndsWith(0)) << "a second instance ends at once";
    EXPECT_EQ(WaitForSingleObject(first.process(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_NE(FindWindowA(KSV_SERVICE_CLASS, KSV_SERVICE_TITLE), nullptr);
}

TEST(KsvmgrWin32, RequestsAndTheirErrorCodes) {
    Service service;
    HWND window = service.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PortCount(window), 1u) << "LPT1 from the start";
    EXPECT_EQ(AddPort(window, "LPT1:"), 1);
    EXPECT_EQ(ErrorOf(window, 0), KSV_ERR_ALREADY_PRESENT);
    EXPECT_EQ(PortCount(window), 1u);

    uint32_t handle = 0;
    EXPECT_EQ(OpenPort(window, "NOPE", handle), 0);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(ErrorOf(window, 0), KSV_ERR_NO_SUCH_NAME);

    ASSERT_EQ(AddPort(window, "127.0.0.1"), 1);
    EXPECT_EQ(PortCount(window), 2u);
    ASSERT_EQ(OpenPort(window, "127.0.0.1", handle), 1);
    EXPECT_EQ(handle & 0xFFFF, 1u) << "port id 1";
    EXPECT_EQ(handle >> 16, 1u) << "first open";
    EXPECT_EQ(DeletePort(window, "127.0.0.1"), 0);
    EXPECT_EQ(ErrorOf(window, 0), KSV_ERR_STILL_OPEN);
    EXPECT_EQ(DeletePort(window, "GONE"), 0);
    EXPECT_EQ(ErrorOf(window, 0), KSV_ERR_NO_SUCH_NAME);
    {
        // Before its first exchange a network port answers "not yet" and
        // names the event that will tell.
        Mapping record(KSV_MAP_GETPRNINFO_L, sizeof(KsvPrinterStatus));
        EXPECT_EQ(SendMessageA(window, KSV_REQ_GETPRNINFO, handle, 0), -1);
        HANDLE status2 = OpenEventA(SYNCHRONIZE, FALSE, KSV_EVENT_STATUS2);
        EXPECT_NE(status2, nullptr);
        if (status2 != nullptr) {
            CloseHandle(status2);
        }
    }
    {
        Mapping out(KSV_MAP_GETERROR_L, 4);
        out.set_u32(0xABCD);
        EXPECT_EQ(SendMessageA(window, KSV_REQ_GETERROR, 9, 0), 0);
        EXPECT_EQ(out.u32(), 0xABCDu) << "mapping untouched for a key naming no port";
    }
    EXPECT_EQ(ErrorOf(window, 0), KSV_ERR_NO_SUCH_KEY);

    // Closing the last open port ends the service.
    EXPECT_EQ(SendMessageA(window, KSV_REQ_PORTCLOSE, 0, static_cast<LPARAM>(handle)), 1);
    EXPECT_TRUE(service.EndsWith(0));
    EXPECT_EQ(FindWindowA(KSV_SERVICE_CLASS, KSV_SERVICE_TITLE), nullptr);
}

TEST(KsvmgrWin32, WhichPortsSuspendAndWhichResume) {
    Service service;
    HWND window = service.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(AddPort(window, "LPT2"), 1);
    ASSERT_EQ(AddPort(window, "127.0.0.1"), 1);
    KsvSuspendReply reply{};
    EXPECT_EQ(Suspend(window, "LPT7", reply), 0);
    EXPECT_EQ(Suspend(window, "127.0.0.1", reply), 0) << "network ports do not suspend";
    EXPECT_EQ(ContextOf(window, 2).suspended, 0u);

    // Both suspended: resume and setmon act on the one added first.
    ASSERT_EQ(Suspend(window, "LPT2", reply), 1);
    ASSERT_EQ(Suspend(window, "LPT1", reply), 1);
    EXPECT_EQ(reply.status, 97u);
    ASSERT_EQ(SendState(window, KSV_REQ_SETMON, KSV_MAP_SETMON_L, {44, 1, 0}), 1);
    EXPECT_EQ(ContextOf(window, 0).printerStatus.status, 44u);
    EXPECT_EQ(ContextOf(window, 1).printerStatus.status, 97u);
    ASSERT_EQ(SendState(window, KSV_REQ_RESUME, KSV_MAP_RESUME_L, {3, 0, 0}), 1);
    EXPECT_EQ(ContextOf(window, 0).suspended, 0u);
    EXPECT_EQ(ContextOf(window, 1).suspended, 1u);
    ASSERT_EQ(SendState(window, KSV_REQ_RESUME, KSV_MAP_RESUME_L, {3, 0, 0}), 1);
    EXPECT_EQ(ContextOf(window, 1).suspended, 0u);
    EXPECT_EQ(ContextOf(window, 1).printerStatus.status, 3u);
}

// The simulated network printer that tests/win32/with_printersim.sh starts
// on a loopback address, answering Wine's WinSock.
TEST(KsvmgrWin32, WatchesASimulatedNetworkPrinter) {
    const char* address = std::getenv("KSV_TEST_PRINTER");
    if (address == nullptr) {
        GTEST_SKIP() << "no simulated printer (KSV_TEST_PRINTER)";
    }
    Service service;
    HWND window = service.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(AddPort(window, address), 1);
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(window, address, handle), 1);
    const uint32_t key = handle & 0xFFFF;
    ASSERT_EQ(SetWatch(window, key, 400), 1);
    KsvPrinterStatus status{};
    ASSERT_EQ(GetPrnInfo(window, key, status), -1) << "the first exchange is under way";
    ASSERT_TRUE(WaitServiceEvent(KSV_EVENT_STATUS2, 8000));
    ASSERT_EQ(GetPrnInfo(window, key, status), 1);
    EXPECT_EQ(status.status, 17u);
    EXPECT_STREQ(status.modelName, "NET PRINTER 5");
    EXPECT_EQ(status.portIsLocal, 0u);
    EXPECT_EQ(ContextOf(window, key).portId, key);

    // The printer's next status reaches the record through the watch timer.
    bool changed = false;
    for (int i = 0; i < 120 && !changed; ++i) {
        Sleep(100);
        changed = GetPrnInfo(window, key, status) == 1 && status.status == 44;
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(ErrorOf(window, key), 0u);
    EXPECT_EQ(SendMessageA(window, KSV_REQ_PORTCLOSE, 0, static_cast<LPARAM>(handle)), 1);
    EXPECT_TRUE(service.EndsWith(0));
}

// A simulated printer on the local port LPT1, which KSVMGR.EXE reaches
// through LPTBIDI.DLL: tests/win32/with_lpt_printersim.sh starts printersim
// on a loopback TCP port and names it in KSV_TEST_LPT, and the fixture puts
// that in the [lptbidi] section of WIN.INI, where the library looks.
class KsvmgrWin32LocalPort : public testing::Test {
protected:
    void SetUp() override {
        const char* target = std::getenv("KSV_TEST_LPT");
        if (target == nullptr) {
            GTEST_SKIP() << "no simulated local printer (KSV_TEST_LPT)";
        }
        ASSERT_TRUE(WriteProfileStringA("lptbidi", "LPT1", target));
        configured_ = true;
    }
    void TearDown() override {
        if (configured_) {
            WriteProfileStringA("lptbidi", "LPT1", nullptr);
        }
    }

private:
    bool configured_ = false;
};

// True once the port's record holds `wanted`, within ten seconds.
bool StatusBecomes(HWND window, uint32_t key, uint32_t wanted, KsvPrinterStatus& status) {
    for (int i = 0; i < 100; ++i) {
        if (GetPrnInfo(window, key, status) == 1 && status.status == wanted) {
            return true;
        }
        Sleep(100);
    }
    return false;
}

// True once a watch tick has skipped the suspended port, within ten
// seconds: port 0's error, cleared first, says so again.
bool TickSkipsThePort(HWND window) {
    if (SendMessageA(window, KSV_REQ_SETERROR, 0, 0) != 1) {
        return false;
    }
    for (int i = 0; i < 100; ++i) {
        if (ErrorOf(window, 0) == KSV_ERR_SUSPENDED_POLL) {
            return true;
        }
        Sleep(100);
    }
    return false;
}

TEST_F(KsvmgrWin32LocalPort, WatchesThePrinterThroughLptbidi) {
    Service service;
    HWND window = service.Window();
    ASSERT_NE(window, nullptr);
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(window, "LPT1", handle), 1);
    const uint32_t key = handle & 0xFFFF;
    EXPECT_EQ(key, 0u);
    ASSERT_EQ(SetWatch(window, key, 300), 1);
    KsvPrinterStatus status{};
    ASSERT_EQ(GetPrnInfo(window, key, status), 1) << "a local port is polled as its watch starts";
    EXPECT_EQ(status.status, 17u);
    EXPECT_STREQ(status.modelName, "LOCAL PRINTER 7");
    EXPECT_EQ(status.portIsLocal, 1u);

    // The printer's next status reaches the record through the watch timer.
    EXPECT_TRUE(StatusBecomes(window, key, 44, status)) << "last seen " << status.status;
    EXPECT_EQ(ErrorOf(window, key), 0u);
    EXPECT_EQ(SendMessageA(window, KSV_REQ_PORTCLOSE, 0, static_cast<LPARAM>(handle)), 1);
    EXPECT_TRUE(service.EndsWith(0));
}

// Suspended from the scenario's last status on, 44 (paper jam), which is no
// longer to change: an error status passes through suspend and comes back
// from the printer after resume.
TEST_F(KsvmgrWin32LocalPort, SuspendedPortTakesSetmonsStatusUntilResumed) {
    Service service;
    HWND window = service.Window();
    ASSERT_NE(window, nullptr);
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(window, "LPT1", handle), 1);
    ASSERT_EQ(SetWatch(window, 0, 300), 1);
    KsvPrinterStatus status{};
    ASSERT_TRUE(StatusBecomes(window, 0, 44, status)) << "last seen " << status.status;

    KsvSuspendReply reply{};
    ASSERT_EQ(Suspend(window, "LPT1", reply), 1);
    EXPECT_EQ(reply.status, 44u);
    EXPECT_EQ(ContextOf(window, 0).suspended, 1u);
    ASSERT_TRUE(TickSkipsThePort(window));

    // setmon sets the record of the suspended port (a status without an
    // error shown as printing, 97), and the ticks after it leave it so
    // rather than asking the printer.
    struct Case {
        KsvMonitorState sent;
        uint32_t shown;
        uint8_t printingFlag;
    };
    const Case cases[] = {{{32, 0, 1}, 32, 0}, {{5, 1, 2}, 97, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.status);
        ASSERT_EQ(SendState(window, KSV_REQ_SETMON, KSV_MAP_SETMON_L, c.sent), 1);
        ASSERT_EQ(GetPrnInfo(window, 0, status), 1);
        EXPECT_EQ(status.status, c.shown);
        EXPECT_EQ(status.paperSource, c.sent.paperSource);
        EXPECT_EQ(status.printingFlag, c.printingFlag);
        ASSERT_TRUE(TickSkipsThePort(window));
        ASSERT_EQ(GetPrnInfo(window, 0, status), 1);
        EXPECT_EQ(status.status, c.shown);
    }

    // Resume stores its state, and the next tick asks the printer again.
    ASSERT_EQ(SendState(window, KSV_REQ_RESUME, KSV_MAP_RESUME_L, {18, 0, 1}), 1);
    EXPECT_EQ(ContextOf(window, 0).suspended, 0u);
    ASSERT_EQ(GetPrnInfo(window, 0, status), 1);
    EXPECT_EQ(status.status, 18u);
    EXPECT_TRUE(StatusBecomes(window, 0, 44, status)) << "last seen " << status.status;
    EXPECT_EQ(SendMessageA(window, KSV_REQ_PORTCLOSE, 0, static_cast<LPARAM>(handle)), 1);
    EXPECT_TRUE(service.EndsWith(0));
}

}  // namespace
