// The soak's client processes: started, reaped, killed at random and
// started again.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/service/soak/soak_client.h"
#include "bench/service/soak/soak_tally.h"

namespace soak {

class ClientProcesses {
public:
    ClientProcesses(const ClientPlan& plan, Tally& tally, size_t count, uint32_t seed)
        : plan_(plan), tally_(tally), random_(seed), processes_(count) {}

    // Starts every client that is not running and whose restart is due.
    void StartDue();
    // Takes ended clients; they start again within half a second.
    void Reap();
    // With the probability, SIGKILL to a random client that runs, as soon
    // as it is in a request (it pauses between requests far longer than it
    // asks).
    void MaybeKill(double probability);
    void KillAll();

    uint64_t kills() const { return kills_; }
    uint64_t midRequest() const { return midRequest_; }
    uint64_t started() const { return started_; }
    uint64_t diedByThemselves() const { return diedByThemselves_; }
    const std::string& lastDeath() const { return lastDeath_; }

private:
    struct Process {
        pid_t pid = -1;
        bool killed = false;
        std::chrono::steady_clock::time_point restartAt{};
    };
    const ClientPlan& plan_;
    Tally& tally_;
    std::mt19937 random_;
    std::vector<Process> processes_;
    uint64_t kills_ = 0;
    uint64_t midRequest_ = 0;
    uint64_t started_ = 0;
    uint64_t diedByThemselves_ = 0;
    std::string lastDeath_;
};

}  // namespace soak
