// English glosses of the printer's status codes, beside the built-in texts.
#pragma once

#include <cstdint>

namespace ksvctl {

// "unknown status" for a code the table does not name.
const char* StatusGloss(uint32_t status);

}  // namespace ksvctl
