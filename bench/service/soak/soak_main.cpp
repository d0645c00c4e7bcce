// service_soak: a long run of a real ksvmgr under load, not a test. It
// watches 32 simulated printers (16 parallel, 16 network, most of the
// network ones dropping, delaying and garbling replies) while 16 to 64
// client processes ask random requests and are killed at random, mid-request
// mostly, and started again, and a stranger floods the service's UDP socket.
// It prints a row per interval and, at the end, the totals and a verdict:
// no request answered as it must not be, memory and descriptors flat, every
// printer polled all along, the service alive and, once every open is
// closed, ending by itself with status 0 and no sanitizer report.
//
//   service_soak [--seconds N] [--clients N] [--interval N] [--flood-rate N]
//                [--kills-per-second X] [--think-ms N] [--seed N] [--serialize]
//
// --serialize makes the clients take turns with a lock of their own around
// each request, as a client library that serialises a user's requests
// does: the service is then soaked apart from its clients' name collisions.
#include <getopt.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/service/soak/soak_client.h"
#include "bench/service/soak/soak_flood.h"
#include "bench/service/soak/soak_probe.h"
#include "bench/service/soak/soak_report.h"
#include "bench/service/soak/soak_tally.h"
#include "bench/service/soak/soak_world.h"

namespace {

using namespace soak;
using Clock = std::chrono::steady_clock;

// How far a series may rise and still count as flat: RSS by 256 KiB or
// 2 % (the allocator's own give and take), descriptors by 2 or 5 % (each
// client holds one connection while it asks, so the count moves with how
// many are connected at the moment).
constexpr long kResidentSlackKib = 256;
constexpr double kResidentShare = 0.02;
constexpr long kDescriptorSlack = 2;
constexpr double kDescriptorShare = 0.05;

constexpr auto kStep = std::chrono::milliseconds(50);
// How long a kill waits for its client to be in a request.
constexpr auto kWaitForRequest = std::chrono::milliseconds(50);

struct Options {
    double seconds = 600;
    size_t clients = 32;
    double interval = 0;  // 0: a twentieth of the run, at least 10 s
    uint32_t floodRate = 10000;
    double killsPerSecond = 1;
    uint32_t thinkMs = 10;
    uint32_t seed = 0;  // 0: from the clock
    bool serialize = false;
};

int Usage(const char* why) {
    std::fprintf(stderr,
                 "service_soak: %s\n"
                 "usage: service_soak [--seconds N] [--clients 16..64] [--interval N]\n"
                 "                    [--flood-rate N] [--kills-per-second X] [--think-ms N]\n"
                 "                    [--seed N] [--serialize]\n",
                 why);
    return 2;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    static const option kLong[] = {
        {"seconds", required_argument, nullptr, 's'},
        {"clients", required_argument, nullptr, 'c'},
        {"interval", required_argument, nullptr, 'i'},
        {"flood-rate", required_argument, nullptr, 'f'},
        {"kills-per-second", required_argument, nullptr, 'k'},
        {"think-ms", required_argument, nullptr, 't'},
        {"seed", required_argument, nullptr, 'r'},
        {"serialize", no_argument, nullptr, 'z'},
        {nullptr, 0, nullptr, 0},
    };
    for (int c; (c = getopt_long(argc, argv, "", kLong, nullptr)) != -1;) {
        if (c == 'z') {
            options.serialize = true;
            continue;
        }
        char* end = nullptr;
        const double value = optarg != nullptr ? std::strtod(optarg, &end) : -1;
        if (c == '?' || end == optarg || *end != '\0' || value < 0) {
            return false;
        }
        switch (c) {
            case 's':
                options.seconds = value;
                break;
            case 'c':
                options.clients = static_cast<size_t>(value);
                break;
            case 'i':
                options.interval = value;
                break;
            case 'f':
                options.floodRate = static_cast<uint32_t>(value);
                break;
            case 'k':
                options.killsPerSecond = value;
                break;
            case 't':
                options.thinkMs = static_cast<uint32_t>(value);
                break;
            default:
                options.seed = static_cast<uint32_t>(value);
                break;
        }
    }
    if (options.interval <= 0) {
        options.interval = std::max(10.0, options.seconds / 20);
    }
    return optind == argc && options.seconds > 0 && options.clients >= 16 &&
           options.clients <= kMaxClients && options.floodRate > 0;
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The client processes and what has happened to them.
class Clients {
public:
    Clients(const ClientPlan& plan, Tally& tally, size_t count, uint32_t seed)
        : plan_(plan), tally_(tally), random_(seed), processes_(count) {}

    void StartDue() {
        const auto now = Clock::now();
        for (size_t slot = 0; slot < processes_.size(); ++slot) {
            Process& p = processes_[slot];
            if (p.pid > 0 || now < p.restartAt) {
                continue;
            }
            const uint32_t seed = static_cast<uint32_t>(random_());
            p.pid = fork();
            if (p.pid == 0) {
                RunClient(plan_, tally_, slot, seed);
            }
            p.killed = false;
            ++started_;
        }
    }

    // Takes ended clients; they start again within half a second.
    void Reap() {
        for (size_t slot = 0; slot < processes_.size(); ++slot) {
            Process& p = processes_[slot];
            int status = 0;
            if (p.pid <= 0 || waitpid(p.pid, &status, WNOHANG) != p.pid) {
                continue;
            }
            if (!p.killed) {
                ++diedByThemselves_;
                lastDeath_ = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                 : "exit " + std::to_string(WEXITSTATUS(status));
            }
            tally_.slots[slot].requestsHeld.store(0);
            tally_.slots[slot].inRequest.store(0);
            p.pid = -1;
            p.restartAt = Clock::now() + std::chrono::milliseconds(random_() % 500);
        }
    }

    // Now and then SIGKILL to a random client that runs, as soon as it is
    // in a request (it pauses between requests far longer than it asks).
    void MaybeKill(double probability) {
        if (std::uniform_real_distribution<double>(0, 1)(random_) >= probability) {
            return;
        }
        Process& p = processes_[random_() % processes_.size()];
        if (p.pid <= 0 || p.killed) {
            return;
        }
        const ClientSlot& slot = tally_.slots[static_cast<size_t>(&p - processes_.data())];
        const auto giveUp = Clock::now() + kWaitForRequest;
        while (slot.inRequest.load() == 0 && Clock::now() < giveUp) {
            std::this_thread::yield();
        }
        midRequest_ += slot.inRequest.load() != 0 ? 1 : 0;
        kill(p.pid, SIGKILL);
        p.killed = true;
        ++kills_;
    }

    void KillAll() {
        for (Process& p : processes_) {
            if (p.pid > 0) {
                kill(p.pid, SIGKILL);
                p.killed = true;
                waitpid(p.pid, nullptr, 0);
                p.pid = -1;
            }
        }
    }

    uint64_t kills() const { return kills_; }
    uint64_t midRequest() const { return midRequest_; }
    uint64_t started() const { return started_; }
    uint64_t diedByThemselves() const { return diedByThemselves_; }
    const std::string& lastDeath() const { return lastDeath_; }

private:
    struct Process {
        pid_t pid = -1;
        bool killed = false;
        Clock::time_point restartAt{};
    };
    const ClientPlan& plan_;
    Tally& tally_;
    std::mt19937 random_;
    std::vector<Process> processes_;
    uint64_t kills_ = 0;
    uint64_t midRequest_ = 0;
    uint64_t started_ = 0;
    uint64_t diedByThemselves_ = 0;
    std::string lastDeath_;
};

// Polls seen in an interval by all printers of one kind, and by the one
// that saw the fewest.
void PollsBetween(const std::vector<WatchedPort>& ports, const std::vector<uint64_t>& before,
                  const std::vector<uint64_t>& after, bool local, uint64_t& all, uint64_t& least) {
    all = 0;
    least = UINT64_MAX;
    for (size_t i = 0; i < ports.size(); ++i) {
        if (ports[i].local == local) {
            const uint64_t seen = after[i] - before[i];
            all += seen;
            least = std::min(least, seen);
        }
    }
    least = least == UINT64_MAX ? 0 : least;
}

bool HasSanitizerReport(const std::string& errors) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        if (errors.find(mark) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The size of the service's standard error and its first lines (its
// message boxes, and any sanitizer report).
void PrintServiceErrors(const std::string& errors) {
    constexpr size_t kLines = 8;
    std::printf("service standard error: %zu bytes\n", errors.size());
    size_t from = 0;
    for (size_t line = 0; line < kLines && from < errors.size(); ++line) {
        const size_t end = std::min(errors.find('\n', from), errors.size());
        std::printf("  | %s\n", errors.substr(from, std::min<size_t>(end - from, 160)).c_str());
        from = end + 1;
    }
}

void PrintFlatness(const char* what, const char* unit, const Flatness& f) {
    if (!f.judged) {
        std::printf("%-12s too few samples after the warm-up\n", what);
        return;
    }
    std::printf(
        "%-12s first third's max %ld%s, last third's max %ld%s (flat up to %ld): %s; "
        "trend %+.1f%s/min\n",
        what, f.firstMax, unit, f.lastMax, unit, f.allowed, f.flat ? "flat" : "RISING", f.perMinute,
        unit);
}

int Soak(const Options& options) {
    Tally* tally = MapTally();
    if (tally == nullptr) {
        std::fprintf(stderr, "service_soak: no shared memory for the tally\n");
        return 2;
    }
    std::mt19937 random(options.seed);
    World world;
    WorldOptions worldOptions;
    worldOptions.seconds = options.seconds;
    std::string error;
    std::printf(
        "soak: %.0f s, %zu clients%s, %.1f kills/s, %u datagrams/s from a stranger, seed %u\n",
        options.seconds, options.clients, options.serialize ? " taking turns" : "",
        options.killsPerSecond, options.floodRate, options.seed);
    std::fflush(stdout);
    if (!world.Start(worldOptions, random, error)) {
        std::fprintf(stderr, "service_soak: %s\n", error.c_str());
        return 2;
    }
    const uint16_t udpPort = UdpPortOf(world.servicePid());
    if (udpPort == 0) {
        std::fprintf(stderr, "service_soak: the service has no UDP socket\n");
        return 2;
    }
    std::printf("ksvmgr %d watching %zu ports every %u ms; its UDP port %u\n\n",
                static_cast<int>(world.servicePid()), world.ports().size(), worldOptions.watchMs,
                udpPort);

    const pid_t flood = StartFlood(world.StrangerAddress(), udpPort, options.floodRate, *tally);
    ClientPlan plan{world.window(), world.ports(), options.thinkMs,
                    options.serialize ? world.LockPath() : ""};
    Clients clients(plan, *tally, options.clients, static_cast<uint32_t>(random()));

    auto first = std::make_unique<TallySnapshot>();
    auto mark = std::make_unique<TallySnapshot>();
    auto now = std::make_unique<TallySnapshot>();
    Snapshot(*tally, *first);
    *mark = *first;
    std::vector<uint64_t> pollsAtStart = world.PollsSeen();
    std::vector<uint64_t> pollsAtMark = pollsAtStart;
    std::vector<Sample> samples;
    const double warmUp = std::min(60.0, options.seconds / 10);
    bool everyPrinterPolled = true;
    bool serviceAlive = true;
    uint64_t killsAtMark = 0;

    PrintIntervalHead();
    const auto start = Clock::now();
    double nextSample = 0;
    double markAt = 0;
    double nextRow = options.interval;
    while (SecondsSince(start) < options.seconds) {
        clients.Reap();
        clients.StartDue();
        clients.MaybeKill(options.killsPerSecond * std::chrono::duration<double>(kStep).count());
        std::this_thread::sleep_for(kStep);
        const double at = SecondsSince(start);
        if (!world.ServiceRunning()) {
            serviceAlive = false;
            std::printf("the service has ended at %.1f s (status %d)\n", at, world.serviceEnd());
            break;
        }
        if (at >= nextSample) {
            samples.push_back(
                {at, ResidentKib(world.servicePid()), OpenDescriptors(world.servicePid())});
            nextSample += 1;
        }
        if (at >= nextRow) {
            Snapshot(*tally, *now);
            const std::vector<uint64_t> polls = world.PollsSeen();
            IntervalRow row{};
            row.end = at;
            row.seconds = at - markAt;
            row.requests = Sum(now->answered) - Sum(mark->answered);
            row.errors = Sum(now->errors) - Sum(mark->errors);
            row.collisions = Sum(now->collisions) - Sum(mark->collisions);
            row.p50 = Percentile(*mark, *now, 0.50);
            row.p99 = Percentile(*mark, *now, 0.99);
            row.last = samples.back();
            PollsBetween(world.ports(), pollsAtMark, polls, true, row.parallelPolls,
                         row.parallelLeast);
            PollsBetween(world.ports(), pollsAtMark, polls, false, row.networkPolls,
                         row.networkLeast);
            row.kills = clients.kills() - killsAtMark;
            row.datagrams = now->datagramsFlooded - mark->datagramsFlooded;
            PrintIntervalRow(row);
            if (markAt >= warmUp && (row.parallelLeast == 0 || row.networkLeast == 0)) {
                everyPrinterPolled = false;
            }
            *mark = *now;
            pollsAtMark = polls;
            killsAtMark = clients.kills();
            markAt = at;
            nextRow += options.interval;
        }
    }
    const double ran = SecondsSince(start);
    clients.KillAll();
    for (size_t slot = 0; slot < kMaxClients; ++slot) {
        tally->slots[slot].requestsHeld.store(0);
    }
    if (flood > 0) {
        kill(flood, SIGKILL);
        waitpid(flood, nullptr, 0);
    }
    Snapshot(*tally, *now);
    const std::vector<uint64_t> pollsAtEnd = world.PollsSeen();

    std::vector<uint8_t> context;
    const bool answersAtEnd = serviceAlive && ksvctl::GetPortInfo(world.window(), 0, context) == 1;
    const int endStatus = serviceAlive ? world.EndService() : -1;
    const std::string serviceErrors = world.ServiceErrors();

    const uint64_t requests = Sum(now->answered) - Sum(first->answered);
    const uint64_t errors = Sum(now->errors) - Sum(first->errors);
    const uint64_t collisions = Sum(now->collisions) - Sum(first->collisions);
    std::printf("\n== totals over %.0f s\n", ran);
    std::printf(
        "requests %s (%.0f/s), errors %llu, name collisions %llu; round trip p50 %llu us, "
        "p99 %llu us, p99.9 %llu us\n",
        Grouped(requests).c_str(), static_cast<double>(requests) / ran,
        static_cast<unsigned long long>(errors), static_cast<unsigned long long>(collisions),
        static_cast<unsigned long long>(Percentile(*first, *now, 0.50)),
        static_cast<unsigned long long>(Percentile(*first, *now, 0.99)),
        static_cast<unsigned long long>(Percentile(*first, *now, 0.999)));
    PrintRequests(*first, *now);
    const uint32_t notes = std::min<uint32_t>(tally->notesTaken.load(), kErrorNotes);
    for (uint32_t i = 0; i < notes; ++i) {
        std::printf("  error: %s\n", tally->notes[i]);
    }
    std::printf(
        "clients: %llu started, %llu killed (%llu mid-request), %llu died by themselves%s\n",
        static_cast<unsigned long long>(clients.started()),
        static_cast<unsigned long long>(clients.kills()),
        static_cast<unsigned long long>(clients.midRequest()),
        static_cast<unsigned long long>(clients.diedByThemselves()),
        clients.diedByThemselves() > 0 ? (" (last: " + clients.lastDeath() + ")").c_str() : "");
    for (const bool local : {true, false}) {
        const uint64_t read = tally->statusRead[local].load();
        const uint64_t unknown = tally->statusUnknown[local].load();
        std::printf(
            "getprninfo of %s ports: status 99 (no communication) in %s of %s (%.1f %%)\n",
            local ? "parallel" : "network", Grouped(unknown).c_str(), Grouped(read).c_str(),
            read > 0 ? 100.0 * static_cast<double>(unknown) / static_cast<double>(read) : 0);
    }
    std::printf("stranger: %s datagrams\n",
                Grouped(now->datagramsFlooded - first->datagramsFlooded).c_str());
    uint64_t fewest = UINT64_MAX, most = 0;
    for (size_t i = 0; i < pollsAtEnd.size(); ++i) {
        fewest = std::min(fewest, pollsAtEnd[i] - pollsAtStart[i]);
        most = std::max(most, pollsAtEnd[i] - pollsAtStart[i]);
    }
    std::printf("polls seen per printer: %llu to %llu\n", static_cast<unsigned long long>(fewest),
                static_cast<unsigned long long>(most));
    PrintServiceErrors(serviceErrors);
    std::printf("after warm-up (%.0f s), %zu samples:\n", warmUp, samples.size());
    const Flatness resident =
        JudgeFlat(samples, warmUp, &Sample::residentKib, kResidentSlackKib, kResidentShare);
    const Flatness descriptors =
        JudgeFlat(samples, warmUp, &Sample::descriptors, kDescriptorSlack, kDescriptorShare);
    PrintFlatness("RSS", " KiB", resident);
    PrintFlatness("descriptors", "", descriptors);

    const bool sanitizerReport = HasSanitizerReport(serviceErrors);
    struct Check {
        const char* what;
        bool passed;
    };
    const Check checks[] = {
        {"no errors", errors == 0},
        {"no client died by itself", clients.diedByThemselves() == 0},
        {"memory flat", resident.judged && resident.flat},
        {"descriptors flat", descriptors.judged && descriptors.flat},
        {"every printer polled in every interval", everyPrinterPolled},
        {"service alive and answering at the end", answersAtEnd},
        {"service ended by itself with status 0 after the last close", endStatus == 0},
        {"no sanitizer report from the service", !sanitizerReport},
    };
    bool passed = true;
    std::printf("\n== verdict\n");
    for (const Check& check : checks) {
        std::printf("  %-60s %s\n", check.what, check.passed ? "yes" : "NO");
        passed = passed && check.passed;
    }
    if (endStatus != 0) {
        std::printf("  (service end: %d)\n", endStatus);
    }
    if (sanitizerReport) {
        std::printf("%s\n", serviceErrors.c_str());
    }
    std::printf("  name collisions (counted apart from errors): %llu\n",
                static_cast<unsigned long long>(collisions));
    std::printf("%s\n", passed ? "PASS" : "FAIL");
    return passed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return Usage("bad arguments");
    }
    if (options.seed == 0) {
        options.seed = static_cast<uint32_t>(
            std::chrono::system_clock::now().time_since_epoch().count() & 0x7FFFFFFF);
    }
    signal(SIGPIPE, SIG_IGN);
    return Soak(options);
}
