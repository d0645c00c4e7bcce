// The switch of the fast paths, so that tests can run the plain path alone.
#pragma once

namespace wmk {

// On by default. A fast path gives the same pixels as the plain path.
bool fast_paths();
void set_fast_paths(bool on);

}  // namespace wmk
