// Scenario texts of the soak's printers.
#include "bench/service/soak/soak_scenarios.h"

#include <map>

namespace soak {
namespace {

// Statuses a printer moves between: ready, warming up, power saving, a
// cover open and a paper jam.
constexpr const char* kNetworkStatuses[] = {"0", "17", "18", "36", "44"};
constexpr const char* kParallelStatuses[] = {"0", "17", "18", "36", "44,1"};

uint32_t Between(std::mt19937& random, uint32_t low, uint32_t high) {
    return std::uniform_int_distribution<uint32_t>(low, high)(random);
}

// Lines that take effect at a time, written out in time order.
using Timeline = std::multimap<uint32_t, std::string>;

template <size_t N>
void AddStatusChanges(std::mt19937& random, Timeline& timeline, const char* const (&statuses)[N],
                      const std::string& key, double seconds) {
    for (uint32_t at = Between(random, 15, 45); at < seconds + 60; at += Between(random, 15, 45)) {
        timeline.emplace(at, key + " " + statuses[Between(random, 0, N - 1)]);
    }
}

std::string Written(const std::string& head, const Timeline& timeline) {
    std::string text = head;
    uint32_t now = 0;
    for (const auto& [at, line] : timeline) {
        if (at != now) {
            text += "at " + std::to_string(at) + "\n";
            now = at;
        }
        text += line + "\n";
    }
    return text;
}

// "N/K": request N and every K-th after it, K from 11 to 41.
std::string EveryFew(std::mt19937& random) {
    const uint32_t every = Between(random, 11, 41);
    return std::to_string(Between(random, 1, every)) + "/" + std::to_string(every);
}

}  // namespace

std::string NetworkScenario(std::mt19937& random, size_t index, bool healthy, double seconds) {
    std::string head = "net.model NET SOAK " + std::to_string(index) + "\nnet.status 0\n";
    if (!healthy) {
        // 1500 ms is beyond the service's wait for a reply before its next
        // request.
        constexpr const char* kDelays[] = {"50", "300", "1500"};
        head += std::string("net.delay-ms ") + kDelays[Between(random, 0, 2)] + "\n";
        for (const char* key :
             {"net.drop", "net.delay", "net.garbage", "net.malformed", "net.skip-status"}) {
            head += std::string(key) + " " + EveryFew(random) + "\n";
        }
    }
    Timeline timeline;
    AddStatusChanges(random, timeline, kNetworkStatuses, "net.status", seconds);
    return Written(head, timeline);
}

std::string ParallelScenario(std::mt19937& random, size_t index, double seconds) {
    std::string head = "lpt.mdl SIMCOLOR " + std::to_string(index) + "\n";
    if (index % 3 == 1) {
        head += "lpt.chunk " + std::to_string(Between(random, 16, 64)) + "\n";
    }
    Timeline timeline;
    AddStatusChanges(random, timeline, kParallelStatuses, "lpt.status", seconds);
    if (index % 4 == 3) {
        for (uint32_t at = Between(random, 20, 90); at < seconds; at += Between(random, 30, 120)) {
            timeline.emplace(at, "lpt.silent 1");
            timeline.emplace(at + Between(random, 2, 5), "lpt.silent 0");
        }
    }
    return Written(head, timeline);
}

}  // namespace soak
