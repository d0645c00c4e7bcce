// The simulator's poll log: a line per channel the service opened to the
// parallel side and per request on the network side, so that a long run can
// count how often the service asked each printer.
//
//   L N K T          the N-th connection to the parallel side has ended,
//                    having carried K requests; it was taken T seconds after
//                    the start
//   N N ANSWER       the N-th request on the network side and what it got:
//                    items, short, drop, malformed or garbage, then " late"
//                    when the answer was delayed
#pragma once

#include <cstdio>
#include <string>

struct PollLog {
    FILE* file = nullptr;  // none: nothing is written
    int error = 0;         // errno of the first failed write; nothing is written after it
};

// Opens `path` for appending. On failure answers false with the reason.
bool OpenPollLog(PollLog& log, const std::string& path, std::string& error);

// Writes the line and flushes it, so that a reader counts it at once.
void WritePoll(PollLog& log, const std::string& line);

// Closes the file; false when the close failed or a write had.
bool ClosePollLog(PollLog& log);
