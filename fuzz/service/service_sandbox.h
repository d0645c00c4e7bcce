// The service in the fuzzer's own process: a private runtime folder and
// drives, a fixed WIN.INI, the service window, and a fresh service before
// each input.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win32.h"

namespace fuzzsvc {

struct LeakChecks {
    bool events = true;
    bool sharedSocket = true;
};

class ServiceSandbox {
public:
    // Makes the folders, sets the environment every layer reads, and
    // creates the service window (which adds "LPT1").
    ServiceSandbox();
    ~ServiceSandbox();
    ServiceSandbox(const ServiceSandbox&) = delete;
    ServiceSandbox& operator=(const ServiceSandbox&) = delete;

    HWND window() const { return window_; }
    // The host file behind a named mapping, for resizing it under a request.
    std::string mapping_file(const char* name) const;

    // Closes every port the last input left open, frees the table, throws
    // away posted messages and timers, empties the log folders and starts
    // the service again as at window creation. Aborts when anything the
    // service made is still alive afterwards; events, and the shared socket
    // still held once every port is closed, only when `checks` asks.
    void fresh_service(const LeakChecks& checks);

private:
    void empty_log_folders() const;
    void check_nothing_alive(const LeakChecks& checks) const;

    std::string root_;
    std::string objects_;
    HWND window_ = 0;
    // "NMCreate<id>" for every port id, held signalled: a watch of a network
    // port that was never opened finds its creation event at once instead
    // of retrying for a second.
    HANDLE createEvents_[32] = {};
    size_t heldEvents_ = 0;
};

}  // namespace fuzzsvc
