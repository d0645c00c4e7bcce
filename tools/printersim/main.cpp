// printersim: a simulated printer for the parallel side (lptbidi "sim:"
// socket) and the network side (UDP), scripted by a scenario file.
//
//   printersim [--lpt-socket PATH] [--udp ADDRESS] [--scenario FILE]
//              [--seconds N] [--log FILE] [--polls FILE]
//
// Without a scenario it is a healthy printer with every reply kind. It runs
// until SIGTERM or SIGINT, or for N seconds. --log appends one line per
// parallel-side request ("I", "W <hex bytes>", "R <capacity>", "S"); --polls
// one line per poll of either side (poll_log.h). When a line of either
// cannot be written the simulator stops with exit status 1, so that no run
// is taken for complete with requests missing from its log.
#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/printersim/lpt_server.h"
#include "tools/printersim/parallel_side.h"
#include "tools/printersim/poll_log.h"
#include "tools/printersim/scenario.h"
#ifdef PRINTERSIM_HAS_UDP_SIDE
#include "tools/printersim/udp_side.h"
#endif

namespace {

volatile sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    stopRequested = 1;
}

struct Options {
    std::string lptSocket;
    std::string udpAddress;
    std::string scenarioFile;
    std::string logFile;
    std::string pollsFile;
    double seconds = 0;  // 0: until a stop signal
};

int Usage(const char* why) {
    std::fprintf(stderr,
                 "printersim: %s\n"
                 "usage: printersim [--lpt-socket PATH] [--udp ADDRESS] [--scenario FILE]\n"
                 "                  [--seconds N] [--log FILE] [--polls FILE]\n",
                 why);
    return 2;
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (i + 1 >= argc) {
            error = "missing value after " + name;
            return false;
        }
        std::string value = argv[++i];
        if (name == "--lpt-socket") {
            options.lptSocket = value;
        } else if (name == "--udp") {
            options.udpAddress = value;
        } else if (name == "--scenario") {
            options.scenarioFile = value;
        } else if (name == "--log") {
            options.logFile = value;
        } else if (name == "--polls") {
            options.pollsFile = value;
        } else if (name == "--seconds") {
            char* end = nullptr;
            options.seconds = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || options.seconds <= 0) {
                error = "--seconds needs a positive number";
                return false;
            }
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    if (options.lptSocket.empty() && options.udpAddress.empty()) {
        error = "give --lpt-socket, --udp or both";
        return false;
    }
    return true;
}

// Every key must belong to a side this program serves.
bool CheckSides(const Scenario& scenario, std::string& error) {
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
    if (!ParseOptions(argc, argv, options, error)) {
        return Usage(error.c_str());
    }
    Scenario scenario;
    if (!options.scenarioFile.empty() && !ReadScenario(options.scenarioFile, scenario, error)) {
        std::fprintf(stderr, "printersim: %s\n", error.c_str());
        return 2;
    }
    if (!CheckSides(scenario, error)) {
        std::fprintf(stderr, "printersim: %s\n", error.c_str());
        return 2;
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
    if (!options.logFile.empty()) {
        lpt.printer.log = std::fopen(options.logFile.c_str(), "a");
        if (lpt.printer.log == nullptr) {
            std::fprintf(stderr, "printersim: cannot write %s: %s\n", options.logFile.c_str(),
                         std::strerror(errno));
            return 1;
        }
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

    int udpFd = -1;
    if (!options.udpAddress.empty()) {
#ifdef PRINTERSIM_HAS_UDP_SIDE
        udpFd = start_udp_side(scenario, options.udpAddress, lpt.polls);
        if (udpFd < 0) {
            StopLptServer(lpt);
            return 1;
        }
#else
        std::fprintf(stderr, "printersim: network side not built; --udp is unavailable\n");
        StopLptServer(lpt);
        return 1;
#endif
    }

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
        if (lpt.listenFd >= 0) {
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
        if (lpt.listenFd >= 0) {
            ServeLpt(lpt, fds, 0, elapsed);
        }
#ifdef PRINTERSIM_HAS_UDP_SIDE
        if (udpFd >= 0 && (fds[udpIndex].revents & POLLIN)) {
            on_udp_readable(udpFd);
        }
#else
        (void)udpIndex;
#endif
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
