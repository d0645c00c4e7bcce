// The job loop: read, write what the printer takes, wait while it cannot
// take more, and keep cupsd and the service told.
#include "backend/print_job.h"

#include <cups/backend.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "backend/cups_messages.h"
#include "backend/service_session.h"
#include "backend/state_reasons.h"
#include "backend/status_report.h"
#include "ksv/status_codes.h"
#include "lptbidi/lptbidi.h"

namespace ksvbackend {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kBufferBytes = 65536;
constexpr int kOpenAttempts = 3;  // then cupsd retries the job later
constexpr auto kOpenPause = std::chrono::seconds(1);
constexpr auto kStatusInterval = std::chrono::milliseconds(500);
constexpr auto kBusyPause = std::chrono::milliseconds(100);
constexpr int kStatusReads = 8;  // reads to collect one status reply
constexpr uint32_t kReadBytes = 2048;

volatile sig_atomic_t cancelled = 0;

void OnTerm(int) {
    cancelled = 1;
}

// SIGTERM ends the job (cupsd's cancel); without SA_RESTART a blocked read
// returns at once.
void CatchCancel() {
    struct sigaction action {};
    action.sa_handler = OnTerm;
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

void Pause(Clock::duration length) {
    const auto until = Clock::now() + length;
    while (cancelled == 0 && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

uint32_t OpenChannel(const std::string& port) {
    for (int attempt = 1; attempt <= kOpenAttempts && cancelled == 0; ++attempt) {
        if (uint32_t channel = LptBidiOpen(0, 0, port.c_str()); channel != 0) {
            return channel;
        }
        Tell("INFO", "Waiting for port " + port);
        Pause(kOpenPause);
    }
    return 0;
}

// The printer's state as its status reply gives it now.
std::optional<PrinterState> ReadState(uint32_t channel) {
    std::string bytes;
    for (int i = 0; i < kStatusReads; ++i) {
        char buffer[kReadBytes];
        uint32_t count = 0;
        if (LptBidiRead(channel, buffer, sizeof buffer, &count) == 0 || count == 0) {
            break;
        }
        bytes.append(buffer, count);
        if (bytes.ends_with("\x1b ")) {
            break;
        }
    }
    return ParseStatusReport(bytes);
}

// What the job knows of the printer, and what it has told about it.
class StateReporter {
public:
    StateReporter(const std::string& port, ServiceSession& service)
        : port_(port), service_(service) {}

    void Update(const PrinterState& state) {
        last_ = state;
        for (const std::string& line : StateChanges(reasons_, ReasonsOf(state))) {
            std::fputs((line + "\n").c_str(), stderr);
        }
        std::fflush(stderr);
        reasons_ = ReasonsOf(state);
        if (!known_ || !(state == told_)) {
            Tell("INFO", port_ + ": " + StatusText(state));
            Tell("DEBUG", "status " + std::to_string(StatusValue(state)) + ", sub-status " +
                              std::to_string(state.subStatus) + ", tray " +
                              std::to_string(state.paperSource));
            service_.Report(state);
            told_ = state;
            known_ = true;
        }
    }

    // Clears what the job has set: nothing will update it after the job.
    void Finish() {
        for (const std::string& line : StateChanges(reasons_, {})) {
            std::fputs((line + "\n").c_str(), stderr);
        }
        std::fflush(stderr);
        reasons_.clear();
    }

    const PrinterState& last() const { return last_; }

private:
    std::string port_;
    ServiceSession& service_;
    // Until the printer has answered, the service is told it has not.
    PrinterState last_{{KSV_STATUS_NO_COMMUNICATION}, 1, 0};
    PrinterState told_;
    bool known_ = false;
    std::set<std::string> reasons_;
};

enum class Sent { All, Cancelled, Failed };

// Sends the bytes, waiting (and saying so) while the printer takes none.
Sent SendAll(uint32_t channel, const char* data, size_t length, StateReporter& reporter,
             Clock::time_point& nextStatus, uint64_t& total) {
    bool waiting = false;
    while (length > 0) {
        if (cancelled != 0) {
            return Sent::Cancelled;
        }
        uint32_t count = 0;
        if (LptBidiWrite(channel, data, static_cast<uint32_t>(length), &count) == 0) {
            Tell("ERROR", "Lost the connection to the printer");
            return Sent::Failed;
        }
        data += count;
        length -= count;
        total += count;
        const bool stalled = length > 0 && count == 0;
        if (stalled || Clock::now() >= nextStatus) {
            if (std::optional<PrinterState> state = ReadState(channel)) {
                reporter.Update(*state);
            }
            nextStatus = Clock::now() + kStatusInterval;
        }
        if (stalled && !waiting) {
            Tell("INFO", "Printer on the port is not taking data (" + StatusText(reporter.last()) +
                             "); waiting");
            waiting = true;
        } else if (count > 0 && waiting) {
            Tell("INFO", "Printer is taking data again");
            waiting = false;
        }
        if (stalled) {
            Pause(kBusyPause);
        }
    }
    return Sent::All;
}

// Every copy of the input; the outcome of the first that does not finish.
Sent SendInput(const JobRequest& request, uint32_t channel, StateReporter& reporter,
               uint64_t& total) {
    std::vector<char> buffer(kBufferBytes);
    Clock::time_point nextStatus = Clock::now();
    for (int copy = 0; copy < request.copies; ++copy) {
        if (copy > 0 && lseek(request.input, 0, SEEK_SET) != 0) {
            Tell("ERROR", std::string("Cannot read the job file again: ") + std::strerror(errno));
            return Sent::Failed;
        }
        while (true) {
            ssize_t n = read(request.input, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR && cancelled == 0) {
                continue;
            }
            if (cancelled != 0) {
                return Sent::Cancelled;
            }
            if (n < 0) {
                Tell("ERROR", std::string("Cannot read the job: ") + std::strerror(errno));
                return Sent::Failed;
            }
            if (n == 0) {
                break;
            }
            Sent sent = SendAll(channel, buffer.data(), static_cast<size_t>(n), reporter,
                                nextStatus, total);
            if (sent != Sent::All) {
                return sent;
            }
        }
    }
    return Sent::All;
}

}  // namespace

int PrintJob(const JobRequest& request) {
    CatchCancel();
    Tell("STATE", "+connecting-to-device");
    const uint32_t channel = OpenChannel(request.port);
    Tell("STATE", "-connecting-to-device");
    if (channel == 0) {
        if (cancelled != 0) {
            return CUPS_BACKEND_FAILED;
        }
        Tell("ERROR", "Cannot open port " + request.port +
                          " through the parallel-port layer (no such port configured, or no "
                          "printer answers); the job will be retried");
        return CUPS_BACKEND_RETRY;
    }
    ServiceSession service;
    std::string why;
    if (service.Begin(request.port, why)) {
        Tell("DEBUG", "Port " + request.port + " suspended in the status service");
    } else {
        Tell("WARNING", "Printing without the status service: " + why);
    }
    StateReporter reporter(request.port, service);
    if (std::optional<PrinterState> state = ReadState(channel)) {
        reporter.Update(*state);
    }
    Tell("INFO", "Printing on " + request.port);

    uint64_t total = 0;
    const Sent sent = SendInput(request, channel, reporter, total);
    if (sent != Sent::Failed && cancelled == 0) {
        if (std::optional<PrinterState> state = ReadState(channel)) {
            reporter.Update(*state);
        }
    }
    reporter.Finish();
    service.End(reporter.last());
    LptBidiClose(channel);
    Tell("DEBUG", "Sent " + std::to_string(total) + " bytes to " + request.port);
    switch (sent) {
        case Sent::All:
            Tell("INFO", "Job sent to " + request.port);
            return CUPS_BACKEND_OK;
        case Sent::Cancelled:
            Tell("INFO", "Job cancelled");
            return CUPS_BACKEND_FAILED;
        case Sent::Failed:
            break;
    }
    return CUPS_BACKEND_FAILED;
}

}  // namespace ksvbackend
