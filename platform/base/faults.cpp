// Armed faults, one counter pair per kind.
#include "platform/base/faults.h"

#include <array>
#include <mutex>

namespace platform {
namespace {

// Lets tests schedule failures: fail_next stores the counters for a kind, and should_fail uses
// them up call by call under a shared mutex.
struct Armed {
    uint32_t skip = 0;
    uint32_t count = 0;
};

std::mutex lock;
std::array<Armed, static_cast<size_t>(Fault::Count)> armed{};

}  // namespace

void fail_next(Fault fault, uint32_t count, uint32_t skip) {
    std::lock_guard guard(lock);
    armed[static_cast<size_t>(fault)] = {skip, count};
}

bool should_fail(Fault fault) {
    std::lock_guard guard(lock);
    Armed& a = armed[static_cast<size_t>(fault)];
    if (a.count == 0) {
        return false;
    }
    // With skip 2 and count 1, two calls pass, the third fails and later ones pass.
    if (a.skip > 0) {
        --a.skip;
        return false;
    }
    --a.count;
    return true;
}

void clear_faults() {
    std::lock_guard guard(lock);
    armed.fill({});
}

}  // namespace platform
