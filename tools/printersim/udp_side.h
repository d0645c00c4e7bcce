// The network side of the printer simulator: answers item requests and
// short requests on UDP port 8450 of one loopback address.
#pragma once

#include <cstdint>
#include <string>

#include "tools/printersim/poll_log.h"
#include "tools/printersim/scenario.h"

// Binds UDP port 8450 of `address` (127.x.y.z only) and answers from the
// scenario from then on, a line in `polls` per request when given. The
// socket for the caller's poll loop, -1 on failure.
int start_udp_side(const Scenario& scenario, const std::string& address, PollLog* polls);

// Handles every datagram waiting on the socket.
void on_udp_readable(int fd);

// The answer to request number `request` when the scenario lists it under
// net.garbage: bytes of no reply form, the same for the same number. Random
// bytes, random bytes behind a reply block's head or a notification's, or
// more random bytes than a datagram of the protocol may hold.
std::string GarbageReply(uint32_t request);
