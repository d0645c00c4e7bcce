// The backend as a client of its own user's status service: it finds the
// service (starting ksvmgr when none runs), adds, opens and watches the
// port, suspends its monitoring for the job, reports the printer's state
// with setmon and resumes with the last state at the end.
//
// ksvmgr is the program named by $KSVMGR, else the one beside the backend's
// own file, else the first on PATH.
#pragma once

#include <cstdint>
#include <string>

#include "backend/status_report.h"
#include "ksv/ksv.h"

namespace ksvbackend {

class ServiceSession {
public:
    // Sets the port up and suspends it. On failure the session is inactive
    // and `why` says what failed; printing goes on without the service.
    bool Begin(const std::string& port, std::string& why);
    bool active() const { return suspended_; }

    // setmon with the state; nothing when inactive.
    void Report(const PrinterState& state);

    // resume with the state, then gives back an open that another client
    // already holds, so that repeated jobs do not pile opens up; the port's
    // first open is kept, and with it the service's watch. Safe to call
    // twice.
    void End(const PrinterState& state);

private:
    uint32_t window_ = 0;
    uint32_t handle_ = 0;  // PortHandle of this session's open, 0 when none
    bool suspended_ = false;
};

// The interval of the watch the backend starts when the port has none.
inline constexpr uint32_t kWatchMilliseconds = 3000;

}  // namespace ksvbackend
