// The stranger's datagram flood.
#include "bench/service/soak/soak_flood.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace soak {
namespace {

using Clock = std::chrono::steady_clock;

// Sizes that reach the service's every path for a stranger's datagram:
// small, a whole receive buffer, and more than it holds (a receive error).
constexpr size_t kSizes[] = {1, 48, 700, 2048, 3000};
constexpr auto kTick = std::chrono::milliseconds(10);

sockaddr_in Ipv4(const std::string& address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    return a;
}

[[noreturn]] void Flood(const std::string& from, uint16_t port, uint32_t rate, Tally& tally) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in me = Ipv4(from, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&me), sizeof me) != 0) {
        _exit(1);
    }
    const sockaddr_in to = Ipv4("127.0.0.1", port);
    std::vector<std::vector<char>> bodies;
    for (size_t size : kSizes) {
        bodies.emplace_back(size, 'x');
    }
    // One batch a tick; the datagrams of a batch take the sizes in turn.
    const uint32_t perTick = rate / 100 > 0 ? rate / 100 : 1;
    std::vector<iovec> pieces(perTick);
    std::vector<mmsghdr> batch(perTick);
    for (uint32_t i = 0; i < perTick; ++i) {
        std::vector<char>& body = bodies[i % bodies.size()];
        pieces[i] = {body.data(), body.size()};
        batch[i].msg_hdr.msg_name = const_cast<sockaddr_in*>(&to);
        batch[i].msg_hdr.msg_namelen = sizeof to;
        batch[i].msg_hdr.msg_iov = &pieces[i];
        batch[i].msg_hdr.msg_iovlen = 1;
    }
    for (auto next = Clock::now();; next += kTick) {
        const int sent = sendmmsg(fd, batch.data(), perTick, 0);
        if (sent > 0) {
            tally.datagramsFlooded += static_cast<uint64_t>(sent);
        }
        std::this_thread::sleep_until(next + kTick);
    }
}

}  // namespace

pid_t StartFlood(const std::string& from, uint16_t port, uint32_t rate, Tally& tally) {
    const pid_t pid = fork();
    if (pid == 0) {
        Flood(from, port, rate, tally);
    }
    return pid;
}

}  // namespace soak
