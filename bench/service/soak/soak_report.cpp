// Printing the soak's tables and judging its series.
#include "bench/service/soak/soak_report.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace soak {
namespace {

// How far a series may rise and still count as flat: RSS by 256 KiB or
// 2 % (the allocator's own give and take), descriptors by 2 or 5 % (each
// client holds one connection while it asks, so the count moves with how
// many are connected at the moment).
constexpr long kResidentSlackKib = 256;
constexpr double kResidentShare = 0.02;
constexpr long kDescriptorSlack = 2;
constexpr double kDescriptorShare = 0.05;

void PrintRequests(const TallySnapshot& start, const TallySnapshot& end) {
    std::printf("%-12s %12s %8s %11s\n", "request", "answered", "errors", "collisions");
    for (size_t r = 0; r < kRequests; ++r) {
        std::printf("%-12s %12s %8llu %11llu\n", RequestName(static_cast<Request>(r)),
                    Grouped(end.answered[r] - start.answered[r]).c_str(),
                    static_cast<unsigned long long>(end.errors[r] - start.errors[r]),
                    static_cast<unsigned long long>(end.collisions[r] - start.collisions[r]));
    }
}

bool HasSanitizerReport(const std::string& errors) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        if (errors.find(mark) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The size of the service's standard error and its first lines (its
// message boxes, and any sanitizer report).
void PrintServiceErrors(const std::string& errors) {
    constexpr size_t kLines = 8;
    std::printf("service standard error: %zu bytes\n", errors.size());
    size_t from = 0;
    for (size_t line = 0; line < kLines && from < errors.size(); ++line) {
        const size_t end = std::min(errors.find('\n', from), errors.size());
        std::printf("  | %s\n", errors.substr(from, std::min<size_t>(end - from, 160)).c_str());
        from = end + 1;
    }
}

void PrintFlatness(const char* what, const char* unit, const Flatness& f) {
    if (!f.judged) {
        std::printf("%-12s too few samples after the warm-up\n", what);
        return;
    }
    std::printf(
        "%-12s first third's max %ld%s, last third's max %ld%s (flat up to %ld): %s; "
        "trend %+.1f%s/min\n",
        what, f.firstMax, unit, f.lastMax, unit, f.allowed, f.flat ? "flat" : "RISING", f.perMinute,
        unit);
}

}  // namespace

Flatness JudgeFlat(const std::vector<Sample>& samples, double warmUp, long Sample::*field,
                   long slack, double share) {
    std::vector<long> values;
    double n = 0, sumT = 0, sumV = 0, sumTT = 0, sumTV = 0;
    for (const Sample& s : samples) {
        if (s.at >= warmUp && s.*field >= 0) {
            const auto v = static_cast<double>(s.*field);
            values.push_back(s.*field);
            n += 1;
            sumT += s.at;
            sumV += v;
            sumTT += s.at * s.at;
            sumTV += s.at * v;
        }
    }
    Flatness result;
    if (values.size() < 3) {
        return result;
    }
    const double spread = n * sumTT - sumT * sumT;
    result.perMinute = spread > 0 ? 60 * (n * sumTV - sumT * sumV) / spread : 0;
    const size_t third = values.size() / 3;
    result.firstMax = *std::max_element(values.begin(), values.begin() + static_cast<long>(third));
    result.lastMax = *std::max_element(values.end() - static_cast<long>(third), values.end());
    result.allowed =
        result.firstMax +
        std::max(slack, static_cast<long>(share * static_cast<double>(result.firstMax)));
    result.judged = true;
    result.flat = result.lastMax <= result.allowed;
    return result;
}

void PrintIntervalHead() {
    std::printf("%7s %10s %7s %6s %10s %7s %8s %8s %4s %15s %15s %5s %8s\n", "time s", "requests",
                "req/s", "errors", "collisions", "p50 us", "p99 us", "RSS KiB", "fds",
                "lpt polls(min)", "net polls(min)", "kills", "flood/s");
}

void PrintIntervalRow(const IntervalRow& row) {
    const double seconds = row.seconds > 0 ? row.seconds : 1;
    char parallel[32];
    char network[32];
    std::snprintf(parallel, sizeof parallel, "%llu (%llu)",
                  static_cast<unsigned long long>(row.parallelPolls),
                  static_cast<unsigned long long>(row.parallelLeast));
    std::snprintf(network, sizeof network, "%llu (%llu)",
                  static_cast<unsigned long long>(row.networkPolls),
                  static_cast<unsigned long long>(row.networkLeast));
    std::printf("%7.0f %10s %7.0f %6llu %10llu %7llu %8llu %8ld %4ld %15s %15s %5llu %8.0f\n",
                row.end, Grouped(row.requests).c_str(), static_cast<double>(row.requests) / seconds,
                static_cast<unsigned long long>(row.errors),
                static_cast<unsigned long long>(row.collisions),
                static_cast<unsigned long long>(row.p50), static_cast<unsigned long long>(row.p99),
                row.last.residentKib, row.last.descriptors, parallel, network,
                static_cast<unsigned long long>(row.kills),
                static_cast<double>(row.datagrams) / seconds);
    std::fflush(stdout);
}

std::string Grouped(uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

bool PrintOutcome(const Outcome& o) {
    const uint64_t requests = Sum(o.last->answered) - Sum(o.first->answered);
    const uint64_t errors = Sum(o.last->errors) - Sum(o.first->errors);
    const uint64_t collisions = Sum(o.last->collisions) - Sum(o.first->collisions);
    std::printf("\n== totals over %.0f s\n", o.ran);
    std::printf(
        "requests %s (%.0f/s), errors %llu, name collisions %llu; round trip p50 %llu us, "
        "p99 %llu us, p99.9 %llu us\n",
        Grouped(requests).c_str(), static_cast<double>(requests) / o.ran,
        static_cast<unsigned long long>(errors), static_cast<unsigned long long>(collisions),
        static_cast<unsigned long long>(Percentile(*o.first, *o.last, 0.50)),
        static_cast<unsigned long long>(Percentile(*o.first, *o.last, 0.99)),
        static_cast<unsigned long long>(Percentile(*o.first, *o.last, 0.999)));
    PrintRequests(*o.first, *o.last);
    const uint32_t notes = std::min<uint32_t>(o.tally->notesTaken.load(), kErrorNotes);
    for (uint32_t i = 0; i < notes; ++i) {
        std::printf("  error: %s\n", o.tally->notes[i]);
    }
    std::printf(
        "clients: %llu started, %llu killed (%llu mid-request), %llu died by themselves%s\n",
        static_cast<unsigned long long>(o.started), static_cast<unsigned long long>(o.kills),
        static_cast<unsigned long long>(o.midRequest),
        static_cast<unsigned long long>(o.diedByThemselves),
        o.diedByThemselves > 0 ? (" (last: " + o.lastDeath + ")").c_str() : "");
    for (const bool local : {true, false}) {
        const uint64_t read = o.tally->statusRead[local].load();
        const uint64_t unknown = o.tally->statusUnknown[local].load();
        std::printf(
            "getprninfo of %s ports: status 99 (no communication) in %s of %s (%.1f %%)\n",
            local ? "parallel" : "network", Grouped(unknown).c_str(), Grouped(read).c_str(),
            read > 0 ? 100.0 * static_cast<double>(unknown) / static_cast<double>(read) : 0);
    }
    std::printf("stranger: %s datagrams\n",
                Grouped(o.last->datagramsFlooded - o.first->datagramsFlooded).c_str());
    uint64_t fewest = UINT64_MAX, most = 0;
    for (uint64_t polls : o.pollsPerPrinter) {
        fewest = std::min(fewest, polls);
        most = std::max(most, polls);
    }
    std::printf("polls seen per printer: %llu to %llu\n", static_cast<unsigned long long>(fewest),
                static_cast<unsigned long long>(most));
    PrintServiceErrors(o.serviceErrors);
    std::printf("after warm-up (%.0f s), %zu samples:\n", o.warmUp, o.samples.size());
    const Flatness resident =
        JudgeFlat(o.samples, o.warmUp, &Sample::residentKib, kResidentSlackKib, kResidentShare);
    const Flatness descriptors =
        JudgeFlat(o.samples, o.warmUp, &Sample::descriptors, kDescriptorSlack, kDescriptorShare);
    PrintFlatness("RSS", " KiB", resident);
    PrintFlatness("descriptors", "", descriptors);

    const bool sanitizerReport = HasSanitizerReport(o.serviceErrors);
    struct Check {
        const char* what;
        bool passed;
    };
    const Check checks[] = {
        {"no errors", errors == 0},
        {"no client died by itself", o.diedByThemselves == 0},
        {"memory flat", resident.judged && resident.flat},
        {"descriptors flat", descriptors.judged && descriptors.flat},
        {"every printer polled in every interval", o.everyPrinterPolled},
        {"service alive and answering at the end", o.answersAtEnd},
        {"service ended by itself with status 0 after the last close", o.endStatus == 0},
        {"no sanitizer report from the service", !sanitizerReport},
    };
    bool passed = true;
    std::printf("\n== verdict\n");
    for (const Check& check : checks) {
        std::printf("  %-60s %s\n", check.what, check.passed ? "yes" : "NO");
        passed = passed && check.passed;
    }
    if (o.endStatus != 0) {
        std::printf("  (service end: %d)\n", o.endStatus);
    }
    if (sanitizerReport) {
        std::printf("%s\n", o.serviceErrors.c_str());
    }
    std::printf("  name collisions (counted apart from errors): %llu\n",
                static_cast<unsigned long long>(collisions));
    std::printf("%s\n", passed ? "PASS" : "FAIL");
    return passed;
}

}  // namespace soak
