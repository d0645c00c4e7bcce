// A printer stand-in on a loopback address of the test's own, UDP port
// 8450: it answers every request with the same datagram, sent where the
// protocol says (the sender's address, the port in the request's first two
// bytes).
#pragma once

#include <winsock2.h>

#include <atomic>
#include <string>
#include <thread>

namespace win32test {

class UdpResponder {
public:
    explicit UdpResponder(std::string answer);
    ~UdpResponder();
    UdpResponder(const UdpResponder&) = delete;
    UdpResponder& operator=(const UdpResponder&) = delete;

    // The dotted address it listens on; empty when it could not bind.
    const std::string& address() const { return address_; }
    int answered() const { return answered_; }

private:
    void serve();

    std::string answer_;
    std::string address_;
    SOCKET socket_ = INVALID_SOCKET;
    std::atomic<int> answered_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace win32test
