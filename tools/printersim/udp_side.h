// The network side of the printer simulator: answers item requests and
// short requests on UDP port 8450 of one loopback address.
#pragma once

#include <string>

#include "tools/printersim/scenario.h"

// Binds UDP port 8450 of `address` (127.0.0.x only) and answers from the
// scenario from then on. The socket for the caller's poll loop, -1 on failure.
int start_udp_side(const Scenario& scenario, const std::string& address);

// Handles every datagram waiting on the socket.
void on_udp_readable(int fd);
