// The soak's report: a row per interval, the totals, and the verdict on
// the service's memory and descriptors over time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/service/soak/soak_tally.h"

namespace soak {

// The service as /proc showed it at one moment of the run.
struct Sample {
    double at;  // seconds since the clients started
    long residentKib;
    long descriptors;
};

// Whether a series stays flat: after the warm-up, the samples are cut in
// three; the series is flat when the last third's highest value is at most
// the first third's highest plus the allowance (an absolute part and a
// share of the first third's highest).
struct Flatness {
    long firstMax = 0;
    long lastMax = 0;
    long allowed = 0;      // the highest value the last third may reach
    double perMinute = 0;  // the least-squares slope after the warm-up, for the record
    bool judged = false;   // false: too few samples after the warm-up
    bool flat = false;
};
Flatness JudgeFlat(const std::vector<Sample>& samples, double warmUp, long Sample::*field,
                   long slack, double share);

// One interval's figures.
struct IntervalRow {
    double end;  // seconds since the clients started
    double seconds;
    uint64_t requests;
    uint64_t errors;
    uint64_t collisions;
    uint64_t p50;
    uint64_t p99;
    Sample last;
    uint64_t parallelPolls, parallelLeast;  // all parallel printers', and the fewest of one
    uint64_t networkPolls, networkLeast;
    uint64_t kills;
    uint64_t datagrams;
};
void PrintIntervalHead();
void PrintIntervalRow(const IntervalRow& row);

// The per-request table of the whole run.
void PrintRequests(const TallySnapshot& start, const TallySnapshot& end);

// Thousands separated, for long counts.
std::string Grouped(uint64_t value);

}  // namespace soak
