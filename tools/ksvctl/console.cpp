// The watching commands' system calls on POSIX.
#include <signal.h>
#include <unistd.h>

#include "platform/base/paths.h"
#include "tools/ksvctl/console.h"

namespace ksvctl {
namespace {

volatile sig_atomic_t stopRequested = 0;

void request_stop(int) {
    stopRequested = 1;
}

}  // namespace

void StopOnSignals() {
    // Without SA_RESTART, so that the signal ends a sleep early.
    struct sigaction action {};
    action.sa_handler = request_stop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() {
    return stopRequested != 0;
}

void SleepMs(uint32_t ms) {
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

std::string ClockText(time_t when) {
    tm local{};
    localtime_r(&when, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

bool OutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

std::string LogFileOf(const std::string& windowsPath) {
    return platform::host_path(windowsPath.c_str());
}

}  // namespace ksvctl
