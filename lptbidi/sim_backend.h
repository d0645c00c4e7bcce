// lptbidi's "sim:" backend: one stream connection per channel to a
// simulated printer speaking sim_protocol.h.
#pragma once

#include <cstdint>
#include <string>

#include "lptbidi/sim_stream.h"

namespace lptbidi {

// Connects to the printer at `address`, the text after "sim:" in WIN.INI:
// "tcp:A.B.C.D:PORT" for a loopback TCP port (sim_endpoint.h), anything
// else the path of a Unix-domain socket. kNoStream on failure.
SimStream SimConnect(const std::string& address);

// One request and its reply. False on any transport or framing fault (the
// connection is then unusable); `result` and `data` hold the reply.
bool SimExchange(SimStream stream, uint8_t type, const void* payload, uint32_t length,
                 uint32_t& result, std::string& data);

}  // namespace lptbidi
