// Printing the soak's tables and judging its series.
#include "bench/service/soak/soak_report.h"

#include <algorithm>
#include <cstdio>

namespace soak {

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

void PrintRequests(const TallySnapshot& start, const TallySnapshot& end) {
    std::printf("%-12s %12s %8s %11s\n", "request", "answered", "errors", "collisions");
    for (size_t r = 0; r < kRequests; ++r) {
        std::printf("%-12s %12s %8llu %11llu\n", RequestName(static_cast<Request>(r)),
                    Grouped(end.answered[r] - start.answered[r]).c_str(),
                    static_cast<unsigned long long>(end.errors[r] - start.errors[r]),
                    static_cast<unsigned long long>(end.collisions[r] - start.collisions[r]));
    }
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

}  // namespace soak
