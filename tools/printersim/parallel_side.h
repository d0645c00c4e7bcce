// The parallel side of the printer simulator: what the simulated printer
// answers to each request of the lptbidi simulator protocol.
//
// Scenario keys of this side (defaults make a healthy printer):
//
//   lpt.device-id TEXT    the whole device ID; replaces the six fields below
//   lpt.mfg, lpt.cmd, lpt.mdl, lpt.cls, lpt.des, lpt.cid
//                         device-ID fields, joined as "MFG:..;CMD:..;..."
//   lpt.status TEXT       status line: a number or a comma list ("40,44")
//   lpt.sub-status N      second status line
//   lpt.tray TEXT         tray text of the status reply; empty leaves it out
//   lpt.duplex N          "C" reply          lpt.memory N      "M" reply
//   lpt.emulation TEXT    "E" reply
//   lpt.fonts A,B,...     "F" reply, one font text per line
//   lpt.trays T:P,...     "T" reply, tray text and paper-size text pairs
//   lpt.tray-levels T:N,...   "Z" reply      lpt.bins B:N,...   "L" reply
//   lpt.versions A,B,...  "V" reply lines (4 or 6: label, version, ...)
//   lpt.options BYTES     "D" reply body (use \r and \xHH escapes)
//   lpt.reply BYTES       the whole answer to the query command, raw
//   lpt.status-reply BYTES    the whole unprompted status report, raw
//   lpt.chunk N           hand out at most N bytes per read (0: all)
//   lpt.condition N       port condition code answered to 'S'
//   lpt.silent 0|1        1: reads bring nothing, not even a status report
//   lpt.stall-after N     once a job has sent N bytes of print data, the
//                         printer stops taking data (a write takes fewer bytes
//                         or none) for lpt.stall-seconds, once per job
//   lpt.stall-seconds X   how long a stall lasts (decimal, default 1)
//   lpt.stall-status TEXT status line while stalled (default 32, out of
//                         paper; 36 cover open; 0 busy); sub-status 1 then
//
// Print data is every write but the query command; the bytes of each
// connection (one job) are kept in a job file when a jobs folder is given.
// A read finds the bytes queued for it; when nothing is queued the printer
// queues a status report (status reply and end marker) first. Writing the
// query command queues the answer to it: the status reply and every other
// reply kind, then the end marker.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/printersim/scenario.h"

struct ParallelPrinter {
    const Scenario* scenario = nullptr;
    std::string queued;   // bytes waiting to be read
    FILE* log = nullptr;  // one line per request when set
    int logError = 0;     // errno of the first failed log write; the log is not written after it
    std::string jobsDir;  // where job files go; empty: print data is dropped
    unsigned jobCount = 0;
    double stallEnds = 0;  // the printer takes no data before this time
};

// The print data of one connection.
struct ParallelJob {
    uint64_t bytes = 0;
    bool stalled = false;  // its one stall has begun
    FILE* file = nullptr;  // "job-N.prn.part" in the jobs folder until finished
    std::string path;      // the finished name, "job-N.prn"
};

// Closes the job's file under its finished name; a job with no print data
// leaves no file.
void FinishParallelJob(ParallelJob& job);

// Checks that every "lpt." key of the scenario is one of this side's keys
// with a well-formed value. On failure answers false with the reason.
bool CheckParallelKeys(const Scenario& scenario, std::string& error);

// The 29-byte query command that makes the printer send its information.
std::string_view ParallelQueryCommand();

// The reply (result, length, data) to one request of the job's connection,
// `seconds` after the start. False for a request the protocol does not know
// or print data that cannot be kept (the connection is then dropped).
bool ParallelAnswer(ParallelPrinter& printer, ParallelJob& job, uint8_t type,
                    std::string_view payload, double seconds, std::string& reply);

// The answer to the query command and the unprompted status report, as the
// scenario describes them at `seconds`.
std::string ParallelQueryAnswer(const Scenario& scenario, double seconds);
std::string ParallelStatusReport(const Scenario& scenario, double seconds);

// The device ID reported at `seconds`.
std::string ParallelDeviceId(const Scenario& scenario, double seconds);
