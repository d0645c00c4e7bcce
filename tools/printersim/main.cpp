// printersim: a simulated printer for the parallel side (lptbidi "sim:"
// socket, Unix-domain or loopback TCP) and the network side (UDP), scripted
// by a scenario file.
//
//   printersim [--lpt-socket PATH] [--lpt-tcp ADDRESS:PORT] [--udp ADDRESS]
//              [--scenario FILE] [--seconds N] [--log FILE] [--jobs DIR]
//              [--polls FILE]
//
// At start it prints one line a socket saying where it listens.
// Without a scenario it is a healthy printer with every reply kind. It runs
// until SIGTERM or SIGINT, or for N seconds. --log appends one line per
// parallel-side request ("I", "W <hex bytes>", "R <capacity>", "S"); --polls
// one line per poll of either side (poll_log.h). When a line of either
// cannot be written the simulator stops with exit status 1, so that no run
// is taken for complete with requests missing from its log. --jobs keeps
// the print data of each parallel connection as DIR/job-NNNN.prn (numbered
// from 1, past files already there), named so once the connection ends;
// while it runs the file is job-NNNN.prn.part.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lptbidi/sim_endpoint.h"
#include "tools/common/command_line.h"
#include "tools/printersim/lpt_server.h"
#include "tools/printersim/parallel_side.h"
#include "tools/printersim/poll_log.h"
#include "tools/printersim/scenario.h"
#include "tools/printersim/udp_side.h"

namespace {

// Reads the options and the scenario, then runs one poll loop for the parallel-side socket and,
// where built in, the UDP side. Options and scenario are checked before a socket is opened;
// mistakes there exit with 2, a log or socket that cannot be opened with 1. The scenario lives in
// main and the printer holds a pointer to it, so it has to outlast the loop. The loop ends when
// the signal handler has set the flag below or the time limit has passed.
volatile sig_atomic_t stopRequested = 0;

// Setting a flag is all that is done here, because few functions may be called from a signal
// handler. The loop in main does the real shutdown.
void OnStopSignal(int) {
    stopRequested = 1;
}

struct Options {
    std::string lptSocket;
    std::string lptTcp;
    std::string udpAddress;
    std::string scenarioFile;
    std::string logFile;
    std::string jobsDir;
    std::string pollsFile;
    double seconds = 0;  // 0: until a stop signal
};

constexpr char kUsage[] =
    "usage: printersim [--lpt-socket PATH] [--lpt-tcp ADDRESS:PORT] [--udp ADDRESS]\n"
    "                  [--scenario FILE] [--seconds N] [--log FILE] [--jobs DIR]\n"
    "                  [--polls FILE]\n"
    "  A simulated printer: the parallel side on the Unix socket PATH, on the\n"
    "  loopback TCP port ADDRESS:PORT (127.x.y.z; port 0 lets the system choose),\n"
    "  or both; the network side on UDP port 8450 of the loopback ADDRESS.\n"
    "  At start one line a socket on standard output says where it listens.\n"
    "  --scenario FILE  what the printer reports, and when\n"
    "  --seconds N      stop after N seconds (else at SIGTERM or SIGINT)\n"
    "  --log FILE       append one line per parallel-side request\n"
    "  --jobs DIR       keep the print data of each parallel connection as DIR/job-NNNN.prn\n"
    "  --polls FILE     append one line per poll of either side\n"
    "  --help, --version\n"
    "exit status: 0 stopped, 1 a socket or the log failed, 2 usage or scenario error\n";

enum Option { kLptSocket = 0x100, kLptTcp, kUdp, kScenario, kSeconds, kLog, kJobs, kPolls };

const tool::CommandLine kLine = {"printersim",
                                 kUsage,
                                 {{"lpt-socket", required_argument, nullptr, kLptSocket},
                                  {"lpt-tcp", required_argument, nullptr, kLptTcp},
                                  {"udp", required_argument, nullptr, kUdp},
                                  {"scenario", required_argument, nullptr, kScenario},
                                  {"seconds", required_argument, nullptr, kSeconds},
                                  {"log", required_argument, nullptr, kLog},
                                  {"jobs", required_argument, nullptr, kJobs},
                                  {"polls", required_argument, nullptr, kPolls}},
                                 ""};

// Answers -1 to go on, or the exit status.
int ParseOptions(int argc, char** argv, Options& options) {
    for (;;) {
        const tool::Parsed parsed = tool::next_option(kLine, argc, argv);
        if (parsed.next == tool::Next::exit_now) {
            return parsed.code;
        }
        if (parsed.next == tool::Next::done) {
            break;
        }
        const std::string value = parsed.value;
        if (parsed.code == kLptSocket) {
            options.lptSocket = value;
        } else if (parsed.code == kLptTcp) {
            lptsim::LoopbackEndpoint endpoint;
            if (!lptsim::ParseLoopbackEndpoint(value, endpoint)) {
                return tool::usage_error(kLine, "--lpt-tcp " + value,
                                         "needs a loopback address and port (127.x.y.z:PORT)");
            }
            options.lptTcp = value;
        } else if (parsed.code == kUdp) {
            options.udpAddress = value;
        } else if (parsed.code == kScenario) {
            options.scenarioFile = value;
        } else if (parsed.code == kLog) {
            options.logFile = value;
        } else if (parsed.code == kJobs) {
            options.jobsDir = value;
        } else if (parsed.code == kPolls) {
            options.pollsFile = value;
        } else if (parsed.code == kSeconds) {
            char* end = nullptr;
            options.seconds = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || !(options.seconds > 0)) {
                return tool::usage_error(kLine, "--seconds " + value, "needs a positive number");
            }
        }
    }
    if (optind < argc) {
        return tool::usage_error(kLine, argv[optind], "is no option");
    }
    if (options.lptSocket.empty() && options.lptTcp.empty() && options.udpAddress.empty()) {
        return tool::usage_error(kLine, "no side to serve",
                                 "give --lpt-socket, --lpt-tcp, --udp or more");
    }
    return -1;
}

// "A.B.C.D:PORT" of a bound IPv4 socket; empty when it cannot be told.
std::string BoundName(int fd) {
    sockaddr_in name{};
    socklen_t length = sizeof name;
    char address[INET_ADDRSTRLEN] = "";
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&name), &length) != 0 ||
        inet_ntop(AF_INET, &name.sin_addr, address, sizeof address) == nullptr) {
        return "";
    }
    return std::string(address) + ":" + std::to_string(ntohs(name.sin_port));
}

// Where each socket listens, on standard output at once, for whoever
// started us (the TCP line names the port the system chose for port 0).
void SayWhereItListens(const LptServer& lpt, int udpFd) {
    if (lpt.listenFd >= 0) {
        std::printf("listening on %s (parallel side)\n", lpt.path.c_str());
    }
    if (const std::string tcp = BoundName(lpt.tcpListenFd); !tcp.empty()) {
        std::printf("listening on %s/tcp (parallel side)\n", tcp.c_str());
    }
    if (const std::string udp = BoundName(udpFd); !udp.empty()) {
        std::printf("listening on %s/udp (network side)\n", udp.c_str());
    }
    std::fflush(stdout);
}

// Every key must belong to a side this program serves.
bool CheckSides(const Scenario& scenario, std::string& error) {
    // Keys of the "net" side are checked here for their prefix only; the "lpt" keys then go
    // through CheckParallelKeys for name and value.
    for (const ScenarioLine& line : scenario.lines) {
        std::string_view side = ScenarioSide(line.key);
        if (side != "lpt" && side != "net") {
            error = "line " + std::to_string(line.lineNumber) + ": unknown side in " + line.key;
            return false;
        }
    }
    return CheckParallelKeys(scenario, error);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (const int status = ParseOptions(argc, argv, options); status >= 0) {
        return status;
    }
    Scenario scenario;
    if (!options.scenarioFile.empty() && !ReadScenario(options.scenarioFile, scenario, error)) {
        std::fprintf(stderr, "printersim: %s\n", error.c_str());
        return tool::kUsage;
    }
    if (!CheckSides(scenario, error)) {
        std::fprintf(stderr, "printersim: %s\n", ScenarioFileError(scenario.path, error).c_str());
        return tool::kUsage;
    }

    // Stop signals are let through only while waiting, so none is lost.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    LptServer lpt;
    lpt.printer.scenario = &scenario;
    lpt.printer.jobsDir = options.jobsDir;
    if (!options.logFile.empty()) {
        lpt.printer.log = std::fopen(options.logFile.c_str(), "a");
        if (lpt.printer.log == nullptr) {
            return tool::failure("printersim", options.logFile, std::strerror(errno));
        }
    }
    struct stat jobs {};
    if (!options.jobsDir.empty() &&
        (stat(options.jobsDir.c_str(), &jobs) != 0 || !S_ISDIR(jobs.st_mode))) {
        std::fprintf(stderr, "printersim: --jobs %s is not a folder\n", options.jobsDir.c_str());
        return 1;
    }
    PollLog polls;
    if (!options.pollsFile.empty()) {
        if (!OpenPollLog(polls, options.pollsFile, error)) {
            std::fprintf(stderr, "printersim: %s\n", error.c_str());
            return 1;
        }
        lpt.polls = &polls;
    }
    if (!options.lptSocket.empty() && !StartLptServer(lpt, options.lptSocket, error)) {
        std::fprintf(stderr, "printersim: %s\n", error.c_str());
        return 1;
    }
    if (!options.lptTcp.empty() && !StartLptTcpServer(lpt, options.lptTcp, error)) {
        std::fprintf(stderr, "printersim: %s\n", error.c_str());
        StopLptServer(lpt);
        return 1;
    }

    int udpFd = -1;
    if (!options.udpAddress.empty()) {
        udpFd = start_udp_side(scenario, options.udpAddress, lpt.polls);
        if (udpFd < 0) {
            StopLptServer(lpt);
            return 1;
        }
    }

    SayWhereItListens(lpt, udpFd);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    while (stopRequested == 0 && lpt.printer.logError == 0 && polls.error == 0) {
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        timespec timeout{};
        timespec* wait = nullptr;
        if (options.seconds > 0) {
            double left = options.seconds - elapsed;
            if (left <= 0) {
                break;
            }
            timeout.tv_sec = static_cast<time_t>(left);
            timeout.tv_nsec = static_cast<long>((left - static_cast<double>(timeout.tv_sec)) * 1e9);
            wait = &timeout;
        }
        std::vector<pollfd> fds;
        if (LptServing(lpt)) {
            AddLptPollFds(lpt, fds);
        }
        size_t udpIndex = fds.size();
        if (udpFd >= 0) {
            fds.push_back({udpFd, POLLIN, 0});
        }
        int ready = ppoll(fds.data(), fds.size(), wait, &waitMask);
        if (ready <= 0) {
            continue;
        }
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (LptServing(lpt)) {
            ServeLpt(lpt, fds, 0, elapsed);
        }
        if (udpFd >= 0 && (fds[udpIndex].revents & POLLIN)) {
            on_udp_readable(udpFd);
        }
    }
    StopLptServer(lpt);
    if (lpt.printer.log != nullptr && std::fclose(lpt.printer.log) != 0 &&
        lpt.printer.logError == 0) {
        lpt.printer.logError = errno;
    }
    if (lpt.printer.logError != 0) {
        std::fprintf(stderr, "printersim: cannot write %s: %s\n", options.logFile.c_str(),
                     std::strerror(lpt.printer.logError));
        return 1;
    }
    if (!ClosePollLog(polls)) {
        std::fprintf(stderr, "printersim: cannot write %s: %s\n", options.pollsFile.c_str(),
                     std::strerror(polls.error));
        return 1;
    }
    return 0;
}
