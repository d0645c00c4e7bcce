// The fuzzer's private service: folders, environment, window and reset.
#include "fuzz/service/service_sandbox.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/base/handles.h"
#include "platform/base/paths.h"
#include "platform/win32.h"
#include "service/lifecycle/port_lifecycle.h"
#include "service/monitoring/watch.h"
#include "service/ports/port_table.h"
#include "service/service_state.h"
#include "service/window_proc.h"

namespace fuzzsvc {
namespace {

namespace fs = std::filesystem;

// The default printer on LPT1; no port library backend is configured, so a
// poll of a local port fails at once instead of waiting for a printer.
constexpr char kWinIni[] =
    "[windows]\r\n"
    "device=Fuzz Printer,winspool,LPT1:\r\n";

// The private folders: <parent>/<prefix><pid>-XXXXXX.
constexpr char kFolderParent[] = "/tmp";
constexpr char kFolderPrefix[] = "ksvfuzz-";

// Posted messages a run can leave: far more than the requests of an input
// can post.
constexpr int kMaxDrained = 100000;

void fail(const char* what) {
    std::fprintf(stderr, "request fuzzer: %s\n", what);
    std::abort();
}

// Folders of fuzzer processes that have ended (a crash leaves its folder).
void remove_folders_of_ended_runs() {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(kFolderParent, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kFolderPrefix, 0) != 0) {
            continue;
        }
        const long pid = std::strtol(name.c_str() + std::strlen(kFolderPrefix), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            fs::remove_all(entry.path(), ignored);
        }
    }
}

}  // namespace

ServiceSandbox::ServiceSandbox() {
    remove_folders_of_ended_runs();
    std::string pattern =
        std::string(kFolderParent) + "/" + kFolderPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        fail("no private folder");
    }
    root_ = pattern;
    // Every drive letter, relative path and default log path lands in here.
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    setenv("KSVMGR_DRIVE_C", (root_ + "/c").c_str(), 1);
    fs::create_directories(root_ + "/run");
    fs::create_directories(root_ + "/c/WINDOWS");
    fs::create_directories(root_ + "/work");
    std::ofstream(root_ + "/c/WINDOWS/WIN.INI", std::ios::binary) << kWinIni;
    if (chdir((root_ + "/work").c_str()) != 0) {
        fail("no working folder");
    }
    empty_log_folders();
    objects_ = platform::runtime_dir() + "/objects/";

    for (uint32_t id = 0; id < kMaxPorts; ++id) {
        char name[32];
        wsprintfA(name, "NMCreate%d", static_cast<int>(id));
        createEvents_[id] = CreateEventA(nullptr, TRUE, TRUE, name);
    }
    heldEvents_ = platform::live_objects(platform::ObjectKind::Event);

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ServiceWindowProc;
    windowClass.lpszClassName = kServiceClass;
    if (RegisterClassA(&windowClass) == 0) {
        fail("window class refused");
    }
    window_ = CreateWindowExA(0, kServiceClass, kServiceTitle, WS_POPUPWINDOW, 0, 0, 0, 0, 0, 0, 0,
                              nullptr);
    if (window_ == 0) {
        fail("no service window");
    }
}

ServiceSandbox::~ServiceSandbox() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string ServiceSandbox::mapping_file(const char* name) const {
    // Mapping names of the contract are letters, digits and '_', which the
    // object folder keeps as they are.
    return objects_ + "map." + name;
}

void ServiceSandbox::empty_log_folders() const {
    std::error_code ignored;
    for (const char* folder : {"/c/LOGS", "/c/WINDOWS/SYSTEM", "/data", "/work"}) {
        fs::remove_all(root_ + folder, ignored);
    }
    fs::create_directories(root_ + "/c/LOGS");
    fs::create_directories(root_ + "/c/WINDOWS/SYSTEM");
    fs::create_directories(root_ + "/work");
}

void ServiceSandbox::check_nothing_alive(const LeakChecks& checks) const {
    using platform::ObjectKind;
    if (platform::live_objects(ObjectKind::Mapping) != 0 ||
        platform::live_objects(ObjectKind::View) != 0) {
        fail("a mapping outlived its request");
    }
    if (platform::live_objects(ObjectKind::Memory) != 0) {
        fail("port memory outlived the ports");
    }
    if (platform::live_objects(ObjectKind::Socket) != 0) {
        fail("a socket outlived the watches");
    }
    if (platform::live_objects(ObjectKind::File) != 0) {
        fail("a file stayed open");
    }
    if (checks.events && platform::live_objects(ObjectKind::Event) != heldEvents_) {
        fail("an event outlived its port");
    }
}

void ServiceSandbox::fresh_service(const LeakChecks& checks) {
    ServiceState& s = Service();
    // The service's own closes, so that watches, timers, links and events
    // go the way they go for a client.
    if (s.ports.manualPort != nullptr) {
        while (ManualClose(s.ports, window_) != 0 && s.ports.manualPort != nullptr) {
        }
    }
    for (PortContext* c = NextPort(s.ports, nullptr); c != nullptr; c = NextPort(s.ports, c)) {
        while (c->openCount > 0) {
            ClosePort(s.ports, window_, c->portId);
        }
    }
    // Deleted as a client deletes them, which also ends the watch of a
    // port watched without being opened.
    while (PortContext* c = NextPort(s.ports, nullptr)) {
        char name[kPortNameBytes];
        lstrcpynA(name, c->portName, sizeof name);
        if (!DeletePortAndItsWatch(s.ports, window_, name)) {
            fail("a closed port could not be deleted");
        }
    }
    if (s.ports.sharedSocket != 0) {
        if (checks.sharedSocket) {
            fail("the shared socket outlived every port's close");
        }
        closesocket(s.ports.sharedSocket);
        WSACleanup();
    }
    s.ports = PortTable{};
    for (UINT id = kFirstPortTimer; id <= kLastPortTimer; ++id) {
        KillTimer(window_, id);
    }
    MSG message;
    for (int i = 0; i < kMaxDrained && PeekMessageA(&message, 0, 0, 0, PM_REMOVE); ++i) {
    }
    empty_log_folders();
    check_nothing_alive(checks);
    SendMessageA(window_, WM_CREATE, 0, 0);
}

}  // namespace fuzzsvc
