// A ksvmgr of its own, started the way a careless or hostile setting may
// start it (standard error a broken pipe, few descriptors), and the
// peers that talk to it: a silent network printer that counts the service's
// polls, strangers that flood its UDP socket, and processes that hold
// connections to its window.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/service/ksvmgr/service_process.h"

namespace hardening {

using Clock = std::chrono::steady_clock;

struct StartOptions {
    int standardError = -1;  // becomes the service's standard error; -1 keeps the test's
    rlim_t descriptors = 0;  // the service's RLIMIT_NOFILE; 0 keeps the test's
    int fileModeMask = -1;   // the service's umask; -1 keeps the test's
};

class Service {
public:
    explicit Service(const StartOptions& options = {}) {
        const std::string path = KsvmgrPath();
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (options.standardError >= 0) {
                dup2(options.standardError, STDERR_FILENO);
            }
            if (options.descriptors > 0) {
                rlimit limit{options.descriptors, options.descriptors};
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            if (options.fileModeMask >= 0) {
                umask(static_cast<mode_t>(options.fileModeMask));
            }
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto end = Clock::now() + std::chrono::seconds(10);
        while ((hwnd = ksvctl::FindService()) == 0 && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~Service() {
        int code = 0;
        if (pid > 0 && !WaitExit(pid, std::chrono::milliseconds(0), code)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // True when it ended within the time, with its exit code (128 + the
    // signal when a signal ended it).
    bool ended(int& code, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const bool done = WaitExit(pid, limit, code);
        if (done) {
            pid = -1;
        }
        return done;
    }
    bool running() {
        int code = 0;
        return pid > 0 && !WaitExit(pid, std::chrono::milliseconds(0), code);
    }
    // User and system CPU time used so far, in clock ticks.
    long cpu_ticks() const {
        std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(file)), {});
        // The fields after the command name, which may hold spaces.
        std::istringstream rest(text.substr(text.rfind(')') + 2));
        std::vector<std::string> fields;
        for (std::string field; rest >> field;) {
            fields.push_back(field);
        }
        constexpr size_t kUserTime = 11;  // utime, then stime (fields 14 and 15)
        return fields.size() > kUserTime + 1
                   ? std::stol(fields[kUserTime]) + std::stol(fields[kUserTime + 1])
                   : -1;
    }

    PrivateRuntime runtime;
    pid_t pid = -1;
    HWND hwnd = 0;
};

// The Unix socket on which the service's window takes clients.
inline std::string WindowSocketOf(const Service& service) {
    for (const auto& entry :
         std::filesystem::directory_iterator(service.runtime.root() + "/run/ksvmgr")) {
        if (entry.path().extension() == ".sock") {
            return entry.path().string();
        }
    }
    return {};
}

// Processes holding connections to a window socket without ever asking
// anything, `each` apiece, until they are let go.
class ConnectionHogs {
public:
    ConnectionHogs(const std::string& socketPath, int processes, int each) {
        int release[2];
        if (pipe(release) != 0) {
            return;
        }
        for (int i = 0; i < processes; ++i) {
            int report[2];
            if (pipe(report) != 0) {
                break;
            }
            pid_t pid = fork();
            if (pid == 0) {
                close(release[1]);
                close(report[0]);
                Hog(socketPath, each, report[1], release[0]);
            }
            close(report[1]);
            unsigned char made = 0;
            if (pid > 0 && read(report[0], &made, 1) == 1) {
                connected_ += made;
                pids_.push_back(pid);
            }
            close(report[0]);
        }
        close(release[0]);
        releaseFd_ = release[1];
    }
    ~ConnectionHogs() { Release(); }
    ConnectionHogs(const ConnectionHogs&) = delete;
    ConnectionHogs& operator=(const ConnectionHogs&) = delete;

    int connected() const { return connected_; }
    // The processes close their connections and end.
    void Release() {
        if (releaseFd_ >= 0) {
            close(releaseFd_);
            releaseFd_ = -1;
        }
        for (pid_t pid : pids_) {
            waitpid(pid, nullptr, 0);
        }
        pids_.clear();
    }

private:
    [[noreturn]] static void Hog(const std::string& socketPath, int each, int report, int release) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        unsigned char made = 0;
        for (int i = 0; i < each; ++i) {
            // Non-blocking: a full backlog refuses rather than waits.
            int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                ++made;
            }
        }
        ssize_t ignored = write(report, &made, 1);
        (void)ignored;
        char byte;
        ignored = read(release, &byte, 1);
        _exit(0);
    }

    std::vector<pid_t> pids_;
    int connected_ = 0;
    int releaseFd_ = -1;
};

inline sockaddr_in Ipv4(const std::string& address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    return a;
}

// A network printer that never answers: it only counts the requests the
// service sends to port 8450 of its address.
class SilentPrinter {
public:
    explicit SilentPrinter(const std::string& address) {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const sockaddr_in me = Ipv4(address, 8450);
        bound_ = bind(fd_, reinterpret_cast<const sockaddr*>(&me), sizeof me) == 0;
    }
    ~SilentPrinter() { close(fd_); }
    SilentPrinter(const SilentPrinter&) = delete;
    SilentPrinter& operator=(const SilentPrinter&) = delete;

    bool bound() const { return bound_; }
    // Requests that arrive within `span`, `enough` of them at most.
    int requests_within(std::chrono::milliseconds span, int enough = 1 << 30) {
        const auto end = Clock::now() + span;
        int count = 0;
        for (auto now = Clock::now(); now < end && count < enough; now = Clock::now()) {
            pollfd p{fd_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
            if (poll(&p, 1, static_cast<int>(left.count()) + 1) == 1) {
                char buffer[2048];
                socklen_t length = sizeof service_;
                if (recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&service_),
                             &length) >= 0) {
                    ++count;
                }
            }
        }
        return count;
    }
    // Where the last request came from: the service's UDP socket.
    const sockaddr_in& service() const { return service_; }

private:
    int fd_ = -1;
    bool bound_ = false;
    sockaddr_in service_{};
};

// Adds, opens and watches the printer's address as a network port, the
// open's handle in `handle`; true once the service's first request has
// reached the printer.
inline bool WatchNetworkPort(HWND service, const std::string& address, SilentPrinter& printer,
                             uint32_t& handle) {
    return ksvctl::AddPort(service, address) == 1 &&
           ksvctl::OpenPort(service, address, handle) == 1 &&
           ksvctl::SetWatch(service, handle & 0xFFFF, 1000) == 1 &&
           printer.requests_within(std::chrono::milliseconds(2000), 1) == 1;
}

// Datagrams waiting in the receive queue of the UDP socket bound to `port`
// on any address, -1 when there is none.
inline long UdpQueue(uint16_t port) {
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "00000000:%04X", port);
    std::ifstream table("/proc/net/udp");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        fields >> slot >> local >> remote >> state >> queues;
        if (local == wanted) {
            return std::stol(queues.substr(queues.find(':') + 1), nullptr, 16);
        }
    }
    return -1;
}

// A stranger at `from` (an address that is no port of the service) sending
// datagrams of `bytes` bytes to `to` as fast as it can from a process of its
// own, `count` at most; ends within `limit`.
inline pid_t StartFlood(const std::string& from, const sockaddr_in& to, size_t bytes, long count,
                        std::chrono::milliseconds limit) {
    pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in me = Ipv4(from, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&me), sizeof me) != 0) {
        _exit(1);
    }
    // Many datagrams a call, so that the flood can outrun the service.
    constexpr unsigned kBatch = 256;
    std::vector<char> datagram(bytes, 'x');
    iovec piece{datagram.data(), datagram.size()};
    std::vector<mmsghdr> batch(kBatch);
    for (mmsghdr& m : batch) {
        m.msg_hdr.msg_name = const_cast<sockaddr_in*>(&to);
        m.msg_hdr.msg_namelen = sizeof to;
        m.msg_hdr.msg_iov = &piece;
        m.msg_hdr.msg_iovlen = 1;
    }
    const auto end = Clock::now() + limit;
    for (long sent = 0; sent < count && Clock::now() < end; sent += kBatch) {
        sendmmsg(fd, batch.data(), kBatch, 0);
    }
    _exit(0);
}

}  // namespace hardening
