// This process's id, asked of the kernel once and again in a forked child,
// so that hot paths (every named-object open and close, every request to a
// window) need no system call for it.
#pragma once

#include <sys/types.h>

namespace platform {

pid_t current_process();

}  // namespace platform
