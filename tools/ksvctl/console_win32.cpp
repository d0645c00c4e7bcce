// The watching commands' system calls on Windows: the console's control
// events in place of signals, and an event a stop request sets, on which a
// sleep waits.
#include <io.h>

#include "platform/win32.h"
#include "tools/ksvctl/console.h"

namespace ksvctl {
namespace {

volatile LONG stopRequested = 0;

// Manual-reset, so that every sleep after the request ends at once.
HANDLE stop_event() {
    static const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return event;
}

BOOL WINAPI request_stop(DWORD controlType) {
    if (controlType != CTRL_C_EVENT && controlType != CTRL_BREAK_EVENT &&
        controlType != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    InterlockedExchange(&stopRequested, 1);
    SetEvent(stop_event());
    return TRUE;
}

}  // namespace

void StopOnSignals() {
    stop_event();
    SetConsoleCtrlHandler(request_stop, TRUE);
}

bool StopRequested() {
    return stopRequested != 0;
}

void SleepMs(uint32_t ms) {
    if (const HANDLE event = stop_event(); event != nullptr) {
        WaitForSingleObject(event, ms);
    } else {
        Sleep(ms);
    }
}

std::string ClockText(time_t when) {
    tm local{};
    localtime_s(&local, &when);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

bool OutputIsTerminal() {
    return _isatty(_fileno(stdout)) != 0;
}

std::string LogFileOf(const std::string& windowsPath) {
    return windowsPath;
}

}  // namespace ksvctl
