// Request round trips to a real ksvmgr (getportinfo, geterror and
// getprninfo of a watched simulated printer, mappings included; geterror
// with a kept mapping and seterror, which has none, to show the service's
// and the message layer's own shares) against a plain
// Unix-socket echo of the same message size, with 1 and 16 concurrent
// clients, and against the number of client processes from 1 to 64.
// Counters: median and 99th percentile in µs.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/service/spawn.h"
#include "tools/ksvctl/client.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures request latency in two ways: benchmark threads time each exchange into their own list,
// while forked clients write their times into memory shared with the parent. Both sort the samples
// and report percentiles. The service and the echo server are each built on first use and live
// until the program exits. The echo puts its socket in the service's folder, so it needs the
// service first and is torn down before it. main stops early if the service showed no window, so
// the benchmarks start with a non-zero handle.
constexpr size_t kRequestBytes = 16;  // one window message on the wire
constexpr size_t kReplyBytes = 4;     // its result

// A private service for the whole run, with LPT1 a simulated printer that
// the service watches, so that getprninfo answers with a whole status. Its
// runtime folder is on tmpfs, as a session's XDG_RUNTIME_DIR is.
struct Service {
    Service() {
        char base[] = "/dev/shm/ksvbenchXXXXXX";
        root = mkdtemp(base);
        std::filesystem::create_directories(root + "/run");
        std::filesystem::create_directories(root + "/drive_c/WINDOWS");
        setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
        setenv("KSVMGR_DRIVE_C", (root + "/drive_c").c_str(), 1);
        const std::string socket = root + "/lpt1.sock";
        std::ofstream(root + "/drive_c/WINDOWS/WIN.INI", std::ios::binary)
            << "[lptbidi]\r\nLPT1=sim:" << socket << "\r\n";
        const std::string bin =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/../bin/";
        printer = SpawnProgram({bin + "printersim", "--lpt-socket", socket});
        for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i) {
            usleep(10000);
        }
        pid = SpawnProgram({bin + "ksvmgr"});
        for (int i = 0; i < 5000 && (hwnd = ksvctl::FindService()) == 0; ++i) {
            usleep(1000);
        }
        if (hwnd != 0 && ksvctl::OpenPort(hwnd, "LPT1", lpt1) == 1 &&
            ksvctl::SetWatch(hwnd, lpt1, kWatchMs) == 1) {
            std::vector<uint8_t> record;
            for (int i = 0; i < 500 && ksvctl::GetPrnInfo(hwnd, lpt1, record) != 1; ++i) {
                usleep(10000);
            }
        }
    }
    ~Service() {
        for (const pid_t p : {pid, printer}) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    static constexpr uint32_t kWatchMs = 1000;
    std::string root;
    pid_t pid = -1;
    pid_t printer = -1;
    HWND hwnd = 0;
    uint32_t lpt1 = 0;  // the open port's handle
};

Service& service() {
    static Service s;
    return s;
}

// The same exchange without the service: 16 bytes in, 4 bytes back, one
// poll loop serving every connection in turn.
struct Echo {
    Echo() {
        path = service().root + "/echo.sock";
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 64);
        // Started last, as serve() needs the listener; clients that connect before it runs wait in
        // the backlog.
        server = std::thread([this] { serve(); });
    }
    ~Echo() {
        stop = true;
        // Wakes the server's poll so that it rereads stop without waiting out the 100 ms. The
        // listener is closed only after the join, so its number cannot be reused while the thread
        // still polls it.
        shutdown(listener, SHUT_RDWR);
        server.join();
        close(listener);
    }
    // Slot 0 is the listener and the rest are clients. New connections are accepted after the
    // client pass, so the vector does not grow while it is being walked.
    void serve() {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        while (!stop) {
            if (poll(fds.data(), fds.size(), 100) <= 0) {
                continue;
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents == 0) {
                    continue;
                }
                char request[kRequestBytes];
                // A closed connection gives 0 and an error -1, which still differs from 16 after
                // conversion to unsigned; either way the client is dropped.
                if (recv(fds[i].fd, request, sizeof request, MSG_WAITALL) != sizeof request) {
                    close(fds[i].fd);
                    // Stepping i back makes the loop's ++i return to this slot: after slot 3 is
                    // erased, the old slot 4 sits there and is still served.
                    fds.erase(fds.begin() + static_cast<long>(i--));
                    continue;
                }
                send(fds[i].fd, request, kReplyBytes, MSG_NOSIGNAL);
            }
            if ((fds[0].revents & POLLIN) != 0) {
                int fd = accept(listener, nullptr, nullptr);
                if (fd >= 0) {
                    fds.push_back({fd, POLLIN, 0});
                }
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            close(fds[i].fd);
        }
    }
    int connect_client() const {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return fd;
    }
    std::string path;
    int listener;
    std::atomic<bool> stop{false};
    std::thread server;
};

Echo& echo() {
    static Echo e;
    return e;
}

template <typename Exchange>
void measure(benchmark::State& state, Exchange exchange) {
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        auto start = Clock::now();
        exchange();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // With no samples, size() - 1 would wrap around and index far outside the vector.
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<size_t>(q * (micros.size() - 1))]; };
    // Each thread computes its own percentiles and kAvgThreads averages them, so 16 threads report
    // the mean of 16 medians, not the median of the pooled samples.
    state.counters["p50_us"] = benchmark::Counter(at(0.5), benchmark::Counter::kAvgThreads);
    state.counters["p99_us"] = benchmark::Counter(at(0.99), benchmark::Counter::kAvgThreads);
}

void BM_GetPortInfo(benchmark::State& state) {
    HWND hwnd = service().hwnd;
    std::vector<uint8_t> context;
    measure(state, [&] {
        if (ksvctl::GetPortInfo(hwnd, 0, context) != 1) {
            state.SkipWithError("getportinfo failed");
        }
    });
}

void BM_GetError(benchmark::State& state) {
    HWND hwnd = service().hwnd;
    measure(state, [&] {
        uint32_t code = 0;
        if (ksvctl::GetError(hwnd, 0, code) != 1) {
            state.SkipWithError("geterror failed");
        }
    });
}

void BM_GetPrnInfo(benchmark::State& state) {
    const Service& s = service();
    std::vector<uint8_t> record;
    measure(state, [&] {
        if (ksvctl::GetPrnInfo(s.hwnd, s.lpt1, record) != 1) {
            state.SkipWithError("getprninfo failed");
        }
    });
}

// The same request with the client's mapping made once: what the service
// itself adds to the exchange.
void BM_GetErrorKeptMapping(benchmark::State& state) {
    HWND hwnd = service().hwnd;
    ksvctl::ClientMapping out(KSV_MAP_GETERROR_L, sizeof(uint32_t));
    measure(state, [&] {
        if (SendMessageA(hwnd, KSV_REQ_GETERROR, 0, 0) != 1) {
            state.SkipWithError("geterror failed");
        }
    });
}

// `kClients` client processes, as the service's clients are, rather than
// threads of one process (which share one address space and contend on
// mapping it), `kRequests` requests each. Each measures its own requests
// into a shared table.
template <typename Request>
void measure_processes(benchmark::State& state, Request request, size_t kClients = 16,
                       size_t kRequests = 1000) {
    const size_t kBytes = kClients * kRequests * sizeof(double);
    void* shared = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        state.SkipWithError("no shared table");
        return;
    }
    auto* table = static_cast<double*>(shared);
    std::vector<double> micros;
    for (auto _ : state) {
        std::vector<pid_t> clients;
        for (size_t c = 0; c < kClients; ++c) {
            pid_t pid = fork();
            if (pid == 0) {
                bool ok = true;
                for (size_t i = 0; i < kRequests; ++i) {
                    auto start = Clock::now();
                    ok = request() && ok;
                    table[c * kRequests + i] =
                        std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                }
                _exit(ok ? 0 : 1);
            }
            clients.push_back(pid);
        }
        for (pid_t pid : clients) {
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                state.SkipWithError("request failed");
            }
        }
        micros.insert(micros.end(), table, table + kClients * kRequests);
    }
    munmap(shared, kBytes);
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<size_t>(q * (micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
}

void BM_GetErrorProcesses(benchmark::State& state) {
    HWND hwnd = service().hwnd;
    measure_processes(state, [hwnd] {
        uint32_t code = 0;
        return ksvctl::GetError(hwnd, 0, code) == 1;
    });
}

void BM_GetPortInfoProcesses(benchmark::State& state) {
    HWND hwnd = service().hwnd;
    measure_processes(state, [hwnd] {
        std::vector<uint8_t> context;
        return ksvctl::GetPortInfo(hwnd, 0, context) == 1;
    });
}

void BM_GetPrnInfoProcesses(benchmark::State& state) {
    const Service& s = service();
    measure_processes(state, [&s] {
        std::vector<uint8_t> record;
        return ksvctl::GetPrnInfo(s.hwnd, s.lpt1, record) == 1;
    });
}

void BM_UnixSocketEchoProcesses(benchmark::State& state) {
    // Created before the fork, because fork copies only the calling thread: the server thread has
    // to live in the parent.
    const Echo& e = echo();
    measure_processes(state, [&e] {
        // Initialised in each child at its first request, as the parent never calls this lambda,
        // so every client has its own connection. Connecting is timed in that first sample.
        static int fd = e.connect_client();
        char request[kRequestBytes] = {};
        char reply[kReplyBytes];
        return send(fd, request, sizeof request, MSG_NOSIGNAL) == sizeof request &&
               recv(fd, reply, sizeof reply, MSG_WAITALL) == sizeof reply;
    });
}

// Round trip against the number of client processes, 1 to 64: the curve.
// Fewer requests each for many clients, so that every point takes about
// the same time.
constexpr size_t kCurveRequests = 16000;

size_t curve_requests(size_t clients) {
    return std::max<size_t>(250, kCurveRequests / clients);
}

void BM_GetErrorClients(benchmark::State& state) {
    HWND hwnd = service().hwnd;
    const auto clients = static_cast<size_t>(state.range(0));
    measure_processes(
        state,
        [hwnd] {
            uint32_t code = 0;
            return ksvctl::GetError(hwnd, 0, code) == 1;
        },
        clients, curve_requests(clients));
}

void BM_GetPortInfoClients(benchmark::State& state) {
    HWND hwnd = service().hwnd;
    const auto clients = static_cast<size_t>(state.range(0));
    measure_processes(
        state,
        [hwnd] {
            std::vector<uint8_t> context;
            return ksvctl::GetPortInfo(hwnd, 0, context) == 1;
        },
        clients, curve_requests(clients));
}

void BM_UnixSocketEchoClients(benchmark::State& state) {
    const Echo& e = echo();
    const auto clients = static_cast<size_t>(state.range(0));
    measure_processes(
        state,
        [&e] {
            static int fd = e.connect_client();
            char request[kRequestBytes] = {};
            char reply[kReplyBytes];
            return send(fd, request, sizeof request, MSG_NOSIGNAL) == sizeof request &&
                   recv(fd, reply, sizeof reply, MSG_WAITALL) == sizeof reply;
        },
        clients, curve_requests(clients));
}

// A request without mappings: what the message layer adds to the echo.
void BM_SetError(benchmark::State& state) {
    HWND hwnd = service().hwnd;
    measure(state, [&] {
        if (ksvctl::SetError(hwnd, 0, 0) != 1) {
            state.SkipWithError("seterror failed");
        }
    });
}

void BM_UnixSocketEcho(benchmark::State& state) {
    int fd = echo().connect_client();
    char request[kRequestBytes] = {};
    char reply[kReplyBytes];
    measure(state, [&] {
        send(fd, request, sizeof request, MSG_NOSIGNAL);
        recv(fd, reply, sizeof reply, MSG_WAITALL);
    });
    close(fd);
}

BENCHMARK(BM_UnixSocketEcho)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_GetError)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_GetPortInfo)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_GetPrnInfo)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_GetErrorKeptMapping)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_SetError)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_UnixSocketEchoProcesses)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GetErrorProcesses)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GetPortInfoProcesses)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GetPrnInfoProcesses)->Iterations(3)->UseRealTime();
BENCHMARK(BM_UnixSocketEchoClients)->RangeMultiplier(2)->Range(1, 64)->Iterations(1)->UseRealTime();
BENCHMARK(BM_GetErrorClients)->RangeMultiplier(2)->Range(1, 64)->Iterations(1)->UseRealTime();
BENCHMARK(BM_GetPortInfoClients)->RangeMultiplier(2)->Range(1, 64)->Iterations(1)->UseRealTime();

}  // namespace

// The service is started before any benchmark thread: its parent-death
// signal follows the thread that forked it, and benchmark threads come and
// go between runs.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Returning here still runs the static destructor, which stops the child and removes the
    // folder.
    if (service().hwnd == 0) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
