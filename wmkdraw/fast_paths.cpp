// The fast-path switch.
#include "wmkdraw/fast_paths.h"

namespace wmk {
namespace {

bool enabled = true;

}  // namespace

bool fast_paths() {
    return enabled;
}
void set_fast_paths(bool on) {
    enabled = on;
}

}  // namespace wmk
