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

// What a run came to, for the totals and the verdict.
struct Outcome {
    double ran = 0;                        // seconds the clients ran
    const TallySnapshot* first = nullptr;  // as the clients started
    const TallySnapshot* last = nullptr;   // as they were stopped
    const Tally* tally = nullptr;          // its error notes and status counts
    uint64_t started = 0, kills = 0, midRequest = 0, diedByThemselves = 0;
    std::string lastDeath;  // how the last client that died by itself died
    std::vector<uint64_t> pollsPerPrinter;
    std::vector<Sample> samples;
    double warmUp = 0;
    bool everyPrinterPolled = false;  // in every interval after the warm-up
    bool answersAtEnd = false;
    int endStatus = -1;  // the service's, after the last close
    std::string serviceErrors;
};

// Prints the totals and the verdict; true when the run passed.
bool PrintOutcome(const Outcome& o);

// Thousands separated, for long counts.
std::string Grouped(uint64_t value);

}  // namespace soak
