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
//                [--kills-per-second X] [--think-ms N] [--seed N]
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
#include "bench/service/soak/soak_clients.h"
#include "bench/service/soak/soak_flood.h"
#include "bench/service/soak/soak_probe.h"
#include "bench/service/soak/soak_report.h"
#include "bench/service/soak/soak_tally.h"
#include "bench/service/soak/soak_world.h"

namespace {

using namespace soak;
using Clock = std::chrono::steady_clock;

constexpr auto kStep = std::chrono::milliseconds(50);

struct Options {
    double seconds = 600;
    size_t clients = 32;
    double interval = 0;  // 0: a twentieth of the run, at least 10 s
    uint32_t floodRate = 10000;
    double killsPerSecond = 1;
    uint32_t thinkMs = 10;
    uint32_t seed = 0;  // 0: from the clock
};

int Usage(const char* why) {
    std::fprintf(stderr,
                 "service_soak: %s\n"
                 "usage: service_soak [--seconds N] [--clients 16..64] [--interval N]\n"
                 "                    [--flood-rate N] [--kills-per-second X] [--think-ms N]\n"
                 "                    [--seed N]\n",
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
        {nullptr, 0, nullptr, 0},
    };
    for (int c; (c = getopt_long(argc, argv, "", kLong, nullptr)) != -1;) {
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
        "soak: %.0f s, %zu clients, %.1f kills/s, %u datagrams/s from a stranger, seed %u\n",
        options.seconds, options.clients, options.killsPerSecond, options.floodRate, options.seed);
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
    ClientPlan plan{world.window(), world.ports(), options.thinkMs};
    ClientProcesses clients(plan, *tally, options.clients, static_cast<uint32_t>(random()));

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

    Outcome outcome;
    outcome.ran = ran;
    outcome.first = first.get();
    outcome.last = now.get();
    outcome.tally = tally;
    outcome.started = clients.started();
    outcome.kills = clients.kills();
    outcome.midRequest = clients.midRequest();
    outcome.diedByThemselves = clients.diedByThemselves();
    outcome.lastDeath = clients.lastDeath();
    for (size_t i = 0; i < pollsAtEnd.size(); ++i) {
        outcome.pollsPerPrinter.push_back(pollsAtEnd[i] - pollsAtStart[i]);
    }
    outcome.samples = samples;
    outcome.warmUp = warmUp;
    outcome.everyPrinterPolled = everyPrinterPolled;
    outcome.answersAtEnd = answersAtEnd;
    outcome.endStatus = endStatus;
    outcome.serviceErrors = world.ServiceErrors();
    return PrintOutcome(outcome) ? 0 : 1;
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
