// What /proc tells about a process of the soak: its memory, its open
// descriptors and the UDP port it receives on.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace soak {

// Resident set size in KiB, -1 when the process is gone.
long ResidentKib(pid_t pid);

// Open descriptors, -1 when the process is gone.
long OpenDescriptors(pid_t pid);

// The local port of the process's first IPv4 UDP socket, 0 when it has none.
uint16_t UdpPortOf(pid_t pid);

}  // namespace soak
