// A stranger flooding the service's UDP socket with datagrams from an
// address that is no port of the service.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "bench/service/soak/soak_tally.h"

namespace soak {

// Starts a process that sends `rate` datagrams a second from `from` to
// `port` of 127.0.0.1 until it is killed, counting them in the tally. Its
// datagrams have sizes from 1 byte to beyond the service's 2048-byte
// receive buffer. -1 when it cannot be started.
pid_t StartFlood(const std::string& from, uint16_t port, uint32_t rate, Tally& tally);

}  // namespace soak
