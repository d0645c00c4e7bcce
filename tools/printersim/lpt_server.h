// The parallel side's socket: a Unix-domain stream listener and its
// connections, each carrying the lptbidi simulator protocol.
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
    int listenFd = -1;
    std::string path;
    std::vector<LptConnection> connections;
    ParallelPrinter printer;
    PollLog* polls = nullptr;  // a line per connection as it ends, when set
    uint32_t accepted = 0;     // connections taken so far
};

// Listens on `path` (mode 0600); a stale socket left at the path is
// replaced, any other file is not. On failure answers false with the reason.
bool StartLptServer(LptServer& server, const std::string& path, std::string& error);

// Adds the listener and every connection to `fds`.
void AddLptPollFds(const LptServer& server, std::vector<pollfd>& fds);

// Serves what `fds` (as filled by AddLptPollFds, from `first`) reports:
// accepts, reads requests and answers them, drops broken connections.
void ServeLpt(LptServer& server, const std::vector<pollfd>& fds, size_t first, double seconds);

// Closes every socket and removes the socket file.
void StopLptServer(LptServer& server);
