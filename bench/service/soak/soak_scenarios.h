// The scripts of the soak's simulated printers: status changes all through
// the run and, for most printers, faults.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace soak {

// A network printer's scenario for a run of `seconds`: its status changes
// every 15 to 45 s; unless `healthy`, some requests in every few dozen are
// dropped, answered late (some after the service's next request), answered
// with malformed or garbage datagrams, or answered without the status.
std::string NetworkScenario(std::mt19937& random, size_t index, bool healthy, double seconds);

// A parallel printer's scenario: status changes as above; some printers
// hand out their replies 16 to 64 bytes a read, some fall silent for a few
// seconds now and then (the service then gives up on them for that poll).
std::string ParallelScenario(std::mt19937& random, size_t index, double seconds);

}  // namespace soak
