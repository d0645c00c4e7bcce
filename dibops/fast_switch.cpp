// The fast-path switch.
#include "dibops/fast_switch.h"

#include <cstdlib>

namespace {

// Only the variable's presence counts, so any value, even 0, turns the fast paths off.
bool fastPaths = std::getenv("DIBOPS_PLAIN_ONLY") == nullptr;

}  // namespace

bool DmmFastPathsEnabled() {
    return fastPaths;
}

void DmmSetFastPaths(bool enabled) {
    fastPaths = enabled;
}
