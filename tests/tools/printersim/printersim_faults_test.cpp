// printersim's fault lists and poll log, through a real printersim process
// on a loopback address of this test's own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/winsock/loopback.h"
#include "tools/printersim/udp_side.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kPrinterPort = 8450;
// An item request for the status item alone; its first two bytes become
// the port the answer goes to.
constexpr char kStatusRequest[] = "\0\0HBM\x04\x01\x03\x02\x06\x04";
// The final zero that the compiler adds is left out, giving 11 bytes. The length has to be kept
// apart because the request begins with zero bytes, where `strlen` would stop at once.
constexpr size_t kStatusRequestBytes = sizeof kStatusRequest - 1;
// Its answer from a printer whose status is 17: one block, one item.
constexpr char kStatusReply[] = "vqk\x04\x02\x01\x03\x02\x06\x04\x00\x01\x11";
// 13 bytes, of which the last, 0x11, is the status 17. A zero byte inside rules out `strlen` here
// too.
constexpr size_t kStatusReplyBytes = sizeof kStatusReply - 1;

// A file that does not exist yet gives an empty string, so callers can start polling for a log
// before the simulator has created it.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// True once a UDP socket is bound to the printer port of the dotted address.
bool UdpBound(const std::string& address) {
    in_addr a{};
    inet_pton(AF_INET, address.c_str(), &a);
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "%08X:%04X", a.s_addr, kPrinterPort);
    std::ifstream table("/proc/net/udp");
    for (std::string line; std::getline(table, line);) {
        if (line.find(wanted) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A printersim process with a scenario and a poll log in a folder of its
// own, serving the network side on `address` or, when it is empty, the
// parallel side on lptSocket().
class Simulator {
public:
    Simulator(const std::string& scenario, const std::string& address) {
        // `mkdtemp` writes the chosen name over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/simfaults-XXXXXX";
        dir_ = mkdtemp(pattern);
        // The temporary stream closes the file at the end of the statement, so the scenario is
        // complete before the process starts.
        std::ofstream(dir_ + "/scenario.txt") << scenario;
        const char* build = std::getenv("KSV_BUILD_DIR");
        const std::string program = std::string(build != nullptr ? build : ".") + "/bin/printersim";
        std::vector<std::string> args{program,
                                      "--scenario",
                                      dir_ + "/scenario.txt",
                                      "--polls",
                                      pollsPath(),
                                      "--seconds",
                                      "60",
                                      address.empty() ? "--lpt-socket" : "--udp",
                                      address.empty() ? lptSocket() : address};
        const std::string errors = dir_ + "/stderr.txt";
        pid_ = fork();
        if (pid_ == 0) {
            // The pointers refer to the strings in `args`, which the child has its own copy of
            // after the fork. `execv` needs the null pointer at the end.
            std::vector<char*> argv;
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            if (std::freopen(errors.c_str(), "w", stderr) == nullptr) {
                // 126 and 127 differ from the 1 expected for a malformed scenario, so a simulator
                // that never started cannot pass for one that refused its list.
                _exit(126);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Simulator() {
        // `pid_` is -1 after a failed fork or once `exitStatus` has collected the process. The
        // test matters because `kill` with -1 would signal every process this user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Waiting comes before the folder is removed, so the simulator is no longer writing
            // there.
            waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(dir_);
    }
    // A copy would stop the same process and remove the same folder a second time.
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    std::string lptSocket() const { return dir_ + "/lpt.sock"; }
    std::string pollsPath() const { return dir_ + "/polls.txt"; }
    std::string polls() const { return ReadAll(pollsPath()); }
    std::string errors() const { return ReadAll(dir_ + "/stderr.txt"); }

    // The exit status once it has ended within a few seconds, else -1.
    int exitStatus() {
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end) {
            int status = 0;
            // With `WNOHANG` the call returns 0 while the process still runs, and the loop goes
            // on.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // The pid is free for reuse once collected, so it is cleared to keep the
                // destructor from signalling another process. After a timeout it is kept, and the
                // destructor stops the simulator.
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    // Waits until the poll log has `lines` lines.
    bool pollsReach(size_t lines) const {
        const auto end = Clock::now() + std::chrono::seconds(5);
        for (;;) {
            const std::string text = polls();
            // Counting line ends instead of lines leaves out a last line that is only partly
            // written.
            if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) {
                return true;
            }
            if (Clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    std::string dir_;
    pid_t pid_ = -1;
};

sockaddr_in Ipv4(const std::string& address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    return a;
}

// The service's side of the exchange: a UDP socket that asks the printer
// for its status and takes what comes back.
class Asker {
public:
    explicit Asker(const std::string& printer) : printer_(Ipv4(printer, kPrinterPort)) {
        // Close-on-exec keeps this socket out of programs started while it is open.
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // Port 0 lets the kernel pick a free port; `getsockname` then tells which one it was.
        const sockaddr_in me = Ipv4("127.0.0.1", 0);
        bind(fd_, reinterpret_cast<const sockaddr*>(&me), sizeof me);
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &length);
        // Kept in network byte order, the form in which `ask` puts it into the request.
        port_ = bound.sin_port;
    }
    ~Asker() { close(fd_); }
    Asker(const Asker&) = delete;
    Asker& operator=(const Asker&) = delete;

    void ask() {
        std::string request(kStatusRequest, kStatusRequestBytes);
        // Overwrites the two zero bytes at the start of the request, so that the answer comes back
        // to this socket.
        std::memcpy(request.data(), &port_, sizeof port_);
        sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&printer_),
               sizeof printer_);
    }
    // The next datagram within the time.
    bool take(std::string& datagram, int milliseconds) {
        pollfd p{fd_, POLLIN, 0};
        // 0 means that the time ran out and -1 an error; both count as no datagram.
        if (::poll(&p, 1, milliseconds) != 1) {
            return false;
        }
        // Larger than any UDP datagram over IPv4, so oversized garbage is not cut short before it
        // is compared.
        std::vector<char> buffer(65536);
        const ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
        datagram.assign(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
        return n >= 0;
    }

private:
    sockaddr_in printer_;
    int fd_ = -1;
    uint16_t port_ = 0;
};

// Waits up to about 5 seconds (500 times 10 ms). A datagram sent before the simulator is bound
// would be lost without being counted, and every later request number would be off by one.
bool WaitBound(const std::string& address) {
    for (int i = 0; i < 500 && !UdpBound(address); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return UdpBound(address);
}

TEST(PrinterSimFaults, ListEntriesRepeatEveryKthRequestAndThePollLogSaysWhatEachGot) {
    const std::string address = test::loopback_address(1);
    // 1, 4, 7: garbage; 2, 5, 8: dropped; 3, 6, 9: answered, 6 late.
    Simulator sim("net.status 17\nnet.garbage 1/3\nnet.drop 2/3\nnet.delay 6\nnet.delay-ms 20\n",
                  address);
    ASSERT_TRUE(WaitBound(address));
    Asker asker(address);
    const std::string reply(kStatusReply, kStatusReplyBytes);
    // Each turn sends three requests, so `request` is 1, 4 and 7, the ones that "1/3" selects for
    // garbage.
    for (uint32_t request = 1; request <= 7; request += 3) {
        std::string datagram;
        asker.ask();
        ASSERT_TRUE(asker.take(datagram, 5000)) << "request " << request;
        // The garbage depends only on the request's number, so the test can work out the expected
        // bytes itself.
        EXPECT_EQ(datagram, GarbageReply(request)) << "request " << request;
        // The next two: nothing, then the reply, so the reply comes first.
        asker.ask();
        asker.ask();
        ASSERT_TRUE(asker.take(datagram, 5000)) << "request " << request + 2;
        EXPECT_EQ(datagram, reply) << "request " << request + 2;
    }
    ASSERT_TRUE(sim.pollsReach(9));
    // Replies to different requests have the same bytes, so only the log shows which request was
    // dropped and that the sixth was late.
    EXPECT_EQ(sim.polls(),
              "N 1 garbage\nN 2 drop\nN 3 items\nN 4 garbage\nN 5 drop\nN 6 items late\n"
              "N 7 garbage\nN 8 drop\nN 9 items\n");
}

TEST(PrinterSimFaults, ThePollLogGivesEachParallelConnectionWithItsRequests) {
    Simulator lpt("", "");
    const std::string path = lpt.lptSocket();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the terminating zero as well. The path has 30 characters, well within the 108 bytes
    // Linux has for it.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Three channel opens; the second asks for the port condition twice.
    const auto end = Clock::now() + std::chrono::seconds(10);
    // `opened` goes up only when a connection succeeds. Until the simulator listens, each failed
    // attempt closes its socket and tries again with a new one.
    for (int opened = 0; opened < 3;) {
        ASSERT_LT(Clock::now(), end) << "no simulator on " << path;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (++opened == 2) {
            const char conditions[] = "S\0\0\0\0S\0\0\0\0";
            // Sends two requests of 5 bytes each; the literal's own final zero is not sent.
            // `MSG_NOSIGNAL` turns a closed connection into a failed check instead of a SIGPIPE
            // that kills the test.
            ASSERT_EQ(send(fd, conditions, 10, MSG_NOSIGNAL), 10);
            char replies[24];
            // Waits for all 24 bytes, so both requests have been answered before the connection is
            // closed and its log line is expected to say 2.
            ASSERT_EQ(recv(fd, replies, sizeof replies, MSG_WAITALL), 24);
        }
        close(fd);
        if (opened == 2) {
            // The third is taken this much later at least.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_TRUE(lpt.pollsReach(3));
    std::istringstream lines(lpt.polls());
    const char* const expected[] = {"L 1 0", "L 2 2", "L 3 0"};
    double before = 0;
    for (const char* connection : expected) {
        std::string kind, number, requests;
        // Stays at -1 if the log has no more lines, which then fails the comparison with `before`.
        double takenAt = -1;
        lines >> kind >> number >> requests >> takenAt;
        EXPECT_EQ(kind + " " + number + " " + requests, connection);
        EXPECT_GE(takenAt, before) << connection;
        before = takenAt;
    }
    // The 20 ms sleep lies between the second connection and the third, so the last time, in
    // seconds, cannot be below 0.02.
    EXPECT_GE(before, 0.02);
}

struct BadList {
    const char* scenario;
    const char* line;
};

TEST(PrinterSimFaults, MalformedListEntriesAreRefusedWithTheirLine) {
    const BadList cases[] = {
        {"net.garbage 3/0\n", "scenario.txt:1: "},
        {"net.status 1\nnet.drop 2/x\n", "scenario.txt:2: "},
        {"net.delay /4\n", "scenario.txt:1: "},
        {"net.garbage a\n", "scenario.txt:1: "},
    };
    // Addresses are numbered from 3 upward, one for each simulator and apart from the 1 used in
    // the first test.
    uint32_t salt = 3;
    for (const BadList& c : cases) {
        Simulator sim(c.scenario, test::loopback_address(salt++));
        // Waiting for the exit comes first, so the error text is complete when the next line reads
        // it.
        EXPECT_EQ(sim.exitStatus(), 1) << c.scenario;
        EXPECT_NE(sim.errors().find(c.line), std::string::npos) << sim.errors();
    }
}

}  // namespace
