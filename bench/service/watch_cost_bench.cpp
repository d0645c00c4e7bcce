// What watching costs the service: its CPU time, resident memory and
// wake-ups against the number of watched ports (1 to 32), local and network,
// at 1000 and 100 ms intervals, each port a printersim of its own; and the
// wake-ups of an idle service watching nothing, with no port open or with
// 32 open. Each point starts a fresh
// ksvmgr and measures it over a fixed window from /proc.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/service/spawn.h"
#include "tools/ksvctl/client.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMostPorts = 32;
constexpr auto kSettle = std::chrono::milliseconds(1500);
constexpr auto kWindow = std::chrono::milliseconds(3000);

std::string bin_dir() {
    return fs::read_symlink("/proc/self/exe").parent_path().string() + "/../bin/";
}

void stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A runtime folder, WIN.INI naming 32 simulated parallel ports, and 32
// printersims, each serving one parallel port and one loopback address of
// this run's own.
struct Printers {
    Printers() {
        char base[] = "/dev/shm/ksvwatchXXXXXX";
        root = mkdtemp(base);
        fs::create_directories(root + "/drive_c/WINDOWS");
        setenv("KSVMGR_DRIVE_C", (root + "/drive_c").c_str(), 1);
        const unsigned net = 20 + static_cast<unsigned>(getpid()) % 200;
        const unsigned subnet = 1 + static_cast<unsigned>(getpid() / 200) % 250;
        std::ofstream ini(root + "/drive_c/WINDOWS/WIN.INI", std::ios::binary);
        ini << "[lptbidi]\r\n";
        for (int i = 1; i <= kMostPorts; ++i) {
            const std::string socket = root + "/lpt" + std::to_string(i) + ".sock";
            ini << "LPT" << i << "=sim:" << socket << "\r\n";
            addresses.push_back("127." + std::to_string(net) + "." + std::to_string(subnet) + "." +
                                std::to_string(i));
            pids.push_back(SpawnProgram(
                {bin_dir() + "printersim", "--lpt-socket", socket, "--udp", addresses.back()}));
        }
        ini.close();
        for (int i = 1; i <= kMostPorts; ++i) {
            const std::string socket = root + "/lpt" + std::to_string(i) + ".sock";
            for (int tries = 0; tries < 200 && !fs::exists(socket); ++tries) {
                usleep(10000);
            }
        }
    }
    ~Printers() {
        for (const pid_t pid : pids) {
            stop(pid);
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string root;
    std::vector<std::string> addresses;
    std::vector<pid_t> pids;
};

Printers& printers() {
    static Printers p;
    return p;
}

// CPU time and voluntary context switches summed over every thread, and
// the resident set.
struct Usage {
    double cpuNanoseconds = 0;
    long switches = 0;
    long residentKilobytes = 0;
};

std::string text_of(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long field_after(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    return at == std::string::npos ? 0 : std::strtol(text.c_str() + at + key.size(), nullptr, 10);
}

Usage usage_of(pid_t pid) {
    Usage u;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (const auto& task : fs::directory_iterator(proc + "/task", error)) {
        u.switches += field_after(text_of(task.path() / "status"), "voluntary_ctxt_switches:");
        // schedstat: time on a processor in ns, first.
        u.cpuNanoseconds += std::strtod(text_of(task.path() / "schedstat").c_str(), nullptr);
    }
    u.residentKilobytes = field_after(text_of(proc + "/status"), "VmRSS:");
    return u;
}

// Starts a service, opens and watches `ports` ports of `kind` every
// `interval` ms, and reports its cost over the window.
void measure(benchmark::State& state, bool network, int ports, uint32_t interval) {
    Printers& p = printers();
    // A runtime folder for each service, so that none meets the remains of
    // the one before.
    static int services = 0;
    const std::string run = p.root + "/run" + std::to_string(++services);
    fs::create_directories(run);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    const pid_t pid = SpawnProgram({bin_dir() + "ksvmgr"});
    HWND hwnd = 0;
    for (int i = 0; i < 5000 && (hwnd = ksvctl::FindService()) == 0; ++i) {
        usleep(1000);
    }
    if (hwnd == 0) {
        int status = 0;
        const bool ended = waitpid(pid, &status, WNOHANG) == pid;
        state.SkipWithError(
            ended ? ("no service: ksvmgr ended with status " + std::to_string(status)).c_str()
                  : "no service: ksvmgr runs but cannot be found");
        if (!ended) {
            stop(pid);
        }
        return;
    }
    if (network) {
        // The default parallel port holds a slot: 32 network ports need all of them.
        ksvctl::DeletePort(hwnd, "LPT1");
    }
    for (int i = 0; i < ports; ++i) {
        const std::string name = network ? p.addresses[size_t(i)] : "LPT" + std::to_string(i + 1);
        uint32_t handle = 0;
        // Ports the service does not yet know (all but its default) are added
        // first; for the one it knows, the refusal is of no matter.
        ksvctl::AddPort(hwnd, name);
        const LRESULT opened = ksvctl::OpenPort(hwnd, name, handle);
        // Interval 0: the port stays open and unwatched.
        const LRESULT watched = opened != 1     ? LRESULT{0}
                                : interval == 0 ? LRESULT{1}
                                                : ksvctl::SetWatch(hwnd, handle, interval);
        if (watched != 1) {
            state.SkipWithError(("cannot watch " + name + ": open " + std::to_string(opened) +
                                 ", setwatch " + std::to_string(watched))
                                    .c_str());
            stop(pid);
            return;
        }
    }
    std::this_thread::sleep_for(kSettle);
    Usage before, after;
    for (auto _ : state) {
        before = usage_of(pid);
        std::this_thread::sleep_for(kWindow);
        after = usage_of(pid);
    }
    stop(pid);
    const double seconds = std::chrono::duration<double>(kWindow).count();
    state.counters["cpu_ms_per_s"] = (after.cpuNanoseconds - before.cpuNanoseconds) / 1e6 / seconds;
    state.counters["rss_kB"] = static_cast<double>(after.residentKilobytes);
    state.counters["wakeups_per_s"] =
        static_cast<double>(after.switches - before.switches) / seconds;
}

// state.range: 0 local or 1 network, the interval in ms, the number of ports.
void BM_WatchedPorts(benchmark::State& state) {
    measure(state, state.range(0) != 0, static_cast<int>(state.range(2)),
            static_cast<uint32_t>(state.range(1)));
}

void BM_IdleService(benchmark::State& state) {
    measure(state, false, 0, 0);
}

// 32 ports open, none watched: as idle as no port at all.
void BM_OpenUnwatchedPorts(benchmark::State& state) {
    measure(state, state.range(0) != 0, kMostPorts, 0);
}

void points(benchmark::internal::Benchmark* b) {
    for (const int network : {0, 1}) {
        for (const int interval : {1000, 100}) {
            for (const int ports : {1, 2, 4, 8, 16, 32}) {
                b->Args({network, interval, ports});
            }
        }
    }
}

BENCHMARK(BM_IdleService)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenUnwatchedPorts)
    ->ArgName("network")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchedPorts)
    ->ArgNames({"network", "interval_ms", "ports"})
    ->Apply(points)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
