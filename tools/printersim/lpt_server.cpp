// Socket handling of the simulator's parallel side.
#include "tools/printersim/lpt_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lptbidi/sim_endpoint.h"
#include "lptbidi/sim_protocol.h"

namespace {

// Serves the simulator protocol on stream sockets from the caller's poll loop. Once a listener is
// started, each round has AddLptPollFds list the sockets and ServeLpt act on what poll reported;
// the two must agree on the order, both listeners and then the connections. Received bytes gather
// in a connection's input until AnswerRequests finds whole requests there, gets replies from
// ParallelAnswer and sends them. Connections end through EndConnection, whether dropped in a round
// or closed by StopLptServer.
bool SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE and end the
        // program; with it, send fails and the connection is dropped.
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Answers every complete request in the connection's input; false when the
// connection must be dropped.
bool AnswerRequests(LptServer& server, LptConnection& connection, double seconds) {
    std::string& in = connection.input;
    // Counts the bytes already answered. They are erased together after the loop, so `payload`,
    // which points into the input, stays valid while its request is answered.
    size_t used = 0;
    bool ok = true;
    while (in.size() - used >= lptsim::kRequestHeaderSize) {
        const auto* head = reinterpret_cast<const uint8_t*>(in.data() + used);
        // The first byte is the request's kind, passed on to ParallelAnswer; the payload length
        // follows it.
        uint32_t length = lptsim::GetU32(head + 1);
        // Tested before waiting for the payload, so an oversized length cannot make the input grow
        // while we wait for it.
        if (length > lptsim::kMaxPayload) {
            ok = false;
            break;
        }
        // The rest has not arrived; what is here stays in the input for a later round.
        if (in.size() - used - lptsim::kRequestHeaderSize < length) {
            break;
        }
        std::string_view payload(in.data() + used + lptsim::kRequestHeaderSize, length);
        std::string reply;
        if (!ParallelAnswer(server.printer, connection.job, head[0], payload, seconds, reply) ||
            !SendAll(connection.fd, reply)) {
            ok = false;
            break;
        }
        used += lptsim::kRequestHeaderSize + length;
        ++connection.requests;
    }
    in.erase(0, used);
    return ok;
}

// Closes the connection, keeps its print data as a job file and logs it with
// the requests it carried.
void EndConnection(LptServer& server, LptConnection& connection) {
    close(connection.fd);
    FinishParallelJob(connection.job);
    if (server.polls != nullptr) {
        // The third connection, taken after 4.25 seconds and ended after 12 requests, gives "L 3
        // 12 4.250".
        char line[64];
        std::snprintf(line, sizeof line, "L %u %u %.3f", connection.number, connection.requests,
                      connection.takenAt);
        WritePoll(*server.polls, line);
    }
}

void Accept(LptServer& server, int listenFd, double seconds) {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept is passed over; the listener stays open for later rounds.
    if (fd < 0) {
        return;
    }
    if (listenFd == server.tcpListenFd) {
        // A reply goes out in one write; it must not wait for the
        // acknowledgement of the one before.
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    server.connections.push_back({fd, {}, {}, ++server.accepted, 0, seconds});
}

}  // namespace

bool StartLptServer(LptServer& server, const std::string& path, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero too: on Linux, where sun_path has 108 bytes,
    // 107 is the longest length taken.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "socket path is empty or too long: " + path;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    struct stat st {};
    // lstat looks at a symbolic link itself, so a link is refused like any other file that is not
    // a socket, and its target is left alone.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = path + " exists and is not a socket";
            return false;
        }
        unlink(path.c_str());
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // bind creates the socket file, so the mask must be set before it to keep out group and others
    // from the start. The mask belongs to the whole process and is put back at once.
    mode_t old = umask(077);
    int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    umask(old);
    if (bound != 0 || listen(fd, 16) != 0) {
        error = "cannot listen on " + path + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    // Set only after bind and listen succeed, as StopLptServer takes an open listenFd as leave to
    // remove the file at `path`.
    server.listenFd = fd;
    server.path = path;
    return true;
}

bool StartLptTcpServer(LptServer& server, const std::string& endpoint, std::string& error) {
    lptsim::LoopbackEndpoint where;
    if (!lptsim::ParseLoopbackEndpoint(endpoint, where)) {
        error = "not a loopback address and port (127.x.y.z:PORT): " + endpoint;
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(where.address);
    address.sin_port = htons(where.port);
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int on = 1;
    // Lets a fixed port be bound again soon after a run, while old connections on it are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0) {
        error = "cannot listen on " + endpoint + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    server.tcpListenFd = fd;
    return true;
}

bool LptServing(const LptServer& server) {
    return server.listenFd >= 0 || server.tcpListenFd >= 0;
}

// Both listeners are added even when not open, so the connections always start two places after
// the first entry.
void AddLptPollFds(const LptServer& server, std::vector<pollfd>& fds) {
    fds.push_back({server.listenFd, POLLIN, 0});
    fds.push_back({server.tcpListenFd, POLLIN, 0});
    for (const LptConnection& connection : server.connections) {
        fds.push_back({connection.fd, POLLIN, 0});
    }
}

// The connections must not change between AddLptPollFds and this call, as they are matched to
// `fds` by position alone.
void ServeLpt(LptServer& server, const std::vector<pollfd>& fds, size_t first, double seconds) {
    // Connections first, by the order AddLptPollFds gave them; the listeners
    // last, so that new connections do not shift the indices.
    std::vector<LptConnection> kept;
    for (size_t i = 0; i < server.connections.size(); ++i) {
        LptConnection& connection = server.connections[i];
        // With `first` 0, connection 0 is at index 2 and connection 1 at index 3.
        short events = fds[first + 2 + i].revents;
        bool alive = true;
        // A hang-up or error also leads to recv, which first hands over bytes still waiting and
        // then reports the end.
        if (events & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            // One read a round; if more than 4096 bytes wait, the next poll reports the socket
            // again.
            ssize_t n = recv(connection.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                connection.input.append(buffer, static_cast<size_t>(n));
                alive = AnswerRequests(server, connection, seconds);
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                alive = false;
            }
        }
        if (alive) {
            kept.push_back(std::move(connection));
        } else {
            EndConnection(server, connection);
        }
    }
    server.connections = std::move(kept);

    if (fds[first].revents & POLLIN) {
        Accept(server, server.listenFd, seconds);
    }
    if (fds[first + 1].revents & POLLIN) {
        Accept(server, server.tcpListenFd, seconds);
    }
}

// Ends the open connections first, so their jobs are finished and logged. Setting the listeners to
// -1 makes a second call harmless and LptServing false.
void StopLptServer(LptServer& server) {
    for (LptConnection& connection : server.connections) {
        EndConnection(server, connection);
    }
    server.connections.clear();
    if (server.listenFd >= 0) {
        close(server.listenFd);
        unlink(server.path.c_str());
        server.listenFd = -1;
    }
    if (server.tcpListenFd >= 0) {
        close(server.tcpListenFd);
        server.tcpListenFd = -1;
    }
}
