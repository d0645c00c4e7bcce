// The parallel side's sockets: a Unix-domain stream listener, a loopback TCP
// listener, or both, and their connections, each carrying the lptbidi
// simulator protocol with the same bytes.
#pragma once

#include <poll.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/printersim/parallel_side.h"
#include "tools/printersim/poll_log.h"

struct LptConnection {
    int fd;
    std::string input;      // bytes of requests not yet complete
    ParallelJob job;        // the print data it carries
    uint32_t number = 0;    // 1 for the first connection taken
    uint32_t requests = 0;  // requests answered on it
    double takenAt = 0;     // seconds after the start
};

struct LptServer {
    int listenFd = -1;  // the Unix-domain listener
    std::string path;
    int tcpListenFd = -1;  // the loopback TCP listener
    std::vector<LptConnection> connections;
    ParallelPrinter printer;
    PollLog* polls = nullptr;  // a line per connection as it ends, when set
    uint32_t accepted = 0;     // connections taken so far
};

// Listens on `path` (mode 0600); a stale socket left at the path is
// replaced, any other file is not. On failure answers false with the reason.
bool StartLptServer(LptServer& server, const std::string& path, std::string& error);

// Listens on the loopback TCP endpoint "127.x.y.z:PORT" (port 0: one the
// system chooses). On failure answers false with the reason.
bool StartLptTcpServer(LptServer& server, const std::string& endpoint, std::string& error);

// True while either listener is open.
bool LptServing(const LptServer& server);

// Both listeners (-1 for one not open, which poll passes over) and every
// connection, added to `fds`.
void AddLptPollFds(const LptServer& server, std::vector<pollfd>& fds);

// Serves what `fds` (as filled by AddLptPollFds, from `first`) reports:
// accepts, reads requests and answers them, drops broken connections.
void ServeLpt(LptServer& server, const std::vector<pollfd>& fds, size_t first, double seconds);

// Closes every socket and removes the Unix socket's file.
void StopLptServer(LptServer& server);
