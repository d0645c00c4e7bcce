// KSVMGR.EXE under Wine, through the real USER and KERNEL: one instance per
// desktop, and the request spine with its error codes from a Windows client
// that creates its own named mappings and sends the service its messages.
#include <gtest/gtest.h>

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

}  // namespace
