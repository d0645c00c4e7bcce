// The byte stream under lptbidi's "sim:" backend: a Unix-domain socket or a
// loopback TCP connection, with the same protocol bytes on both. The Linux
// build has both (posix/), the Windows build the TCP one over WinSock
// (win32/), since no Unix-domain socket of Windows reaches a Linux process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lptbidi/sim_endpoint.h"

namespace lptbidi {

// A connected stream: a descriptor, or a WinSock SOCKET.
using SimStream = intptr_t;
inline constexpr SimStream kNoStream = -1;

// Every stream gives up on a printer that stops answering, so that it does
// not hang the caller's thread.
inline constexpr int kStreamTimeoutSeconds = 5;

// Connects to the Unix-domain socket at `path`, whose owner must be this user
// or root; kNoStream on failure, and always on Windows.
SimStream ConnectUnixStream(const std::string& path);

// Connects to the loopback endpoint; kNoStream on failure.
SimStream ConnectTcpStream(const lptsim::LoopbackEndpoint& endpoint);

// Sends or receives exactly `length` bytes; false on a fault or time-out.
bool SendAll(SimStream stream, const uint8_t* bytes, size_t length);
bool ReceiveAll(SimStream stream, uint8_t* bytes, size_t length);

void CloseStream(SimStream stream);

}  // namespace lptbidi
