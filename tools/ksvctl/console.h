// What the watching commands need of the system beneath them: ending on a
// stop request, sleeping, the clock of the day, the terminal, and where a
// Windows path lies on this machine.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace ksvctl {

// From now on SIGINT and SIGTERM (on Windows Ctrl-C, Ctrl-Break and the
// console's close) set StopRequested() and cut a SleepMs short instead of
// ending the program, so that it can close its ports.
void StopOnSignals();
bool StopRequested();
void SleepMs(uint32_t ms);

// "HH:MM:SS" of the local time.
std::string ClockText(time_t when);

bool OutputIsTerminal();

// The file a log's Windows path names here.
std::string LogFileOf(const std::string& windowsPath);

}  // namespace ksvctl
