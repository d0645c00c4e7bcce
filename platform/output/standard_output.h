// The end of a tool's standard output: buffered text that cannot be written
// (a full disk, /dev/full) is a failure of the tool, not a silent loss.
#pragma once

#include <string>

namespace platform {

// Flushes and closes standard output. False with "cannot write standard
// output: REASON" in `error` when a write of it failed at any time.
bool close_standard_output(std::string& error);

// The exit status of a tool that ends with `status`: when standard output
// cannot be closed cleanly, prints "PROGRAM: cannot write standard output:
// REASON" on standard error and answers `status`, or `failure` when `status`
// was 0. Call it last: nothing may be printed after it.
int finish_standard_output(const char* program, int status, int failure = 1);

}  // namespace platform
