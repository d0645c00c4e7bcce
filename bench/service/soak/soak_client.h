// A soak client: a process that asks the service random requests about
// random ports, one after another with a short pause, until it is killed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/service/soak/soak_tally.h"
#include "bench/service/soak/soak_world.h"

namespace soak {

struct ClientPlan {
    HWND service = 0;
    std::vector<WatchedPort> ports;
    uint32_t thinkMs = 10;  // mean pause between two requests
};

// Runs in the forked process: counts every request in the tally, in
// `slot`'s name. Each answer is checked against what the service must
// answer for the request; an answer it must not give counts as an error,
// or as a name collision when another client held or took the request's
// mappings while it ran.
[[noreturn]] void RunClient(const ClientPlan& plan, Tally& tally, size_t slot, uint32_t seed);

}  // namespace soak
