// lptbidi's "sim:" backend: one Unix-domain stream connection per channel
// to a simulated printer speaking sim_protocol.h.
#pragma once

#include <cstdint>
#include <string>

namespace lptbidi {

// Connects to the printer at socketPath; the socket's owner must be this
// user or root. The connected descriptor, -1 on failure.
int SimConnect(const std::string& socketPath);

// One request and its reply. False on any transport or framing fault (the
// connection is then unusable); `result` and `data` hold the reply.
bool SimExchange(int fd, uint8_t type, const void* payload, uint32_t length, uint32_t& result,
                 std::string& data);

}  // namespace lptbidi
