// Setting up and ending the soak's service and printers.
#include "bench/service/soak/soak_world.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/service/soak/soak_scenarios.h"

namespace soak {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Printers outlive the run by this much, so that none ends before the
// service has been ended.
constexpr double kPrinterExtraSeconds = 600;
constexpr uint32_t kLogLimit = 4096;  // small, so that the logs rotate often

// Taken from the running executable, so the working directory does not matter.
std::string ProgramFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

std::string BinaryPath(const char* name) {
    return ProgramFolder() + "/../bin/" + name;
}

// Starts the program with its standard error appended to `errorsPath`; the
// process dies with the soak.
pid_t Spawn(const std::vector<std::string>& args, const std::string& errorsPath) {
    const pid_t pid = fork();
    // A failed fork also returns here, with -1; the destructor's tests for a pid above 0 keep that
    // value away from kill, where it would address every process it may signal.
    if (pid != 0) {
        return pid;
    }
    // The setting survives execv. It is tied to the thread that forked, so that thread has to live
    // as long as the children are needed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // O_APPEND lets all the printers share one error file without overwriting each other. The copy
    // dup2 makes does not inherit O_CLOEXEC, so the program keeps standard error and loses only
    // the spare descriptor.
    const int fd = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        dup2(fd, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Not exit(), which would run the parent's exit handlers and flush its copied stdio buffers a
    // second time in the child.
    _exit(127);
}

// Asks without blocking, and reaps the process when it has ended, so a pid must not be asked about
// again after a true answer. `code` is set only then: the exit status, or for a death by signal
// 128 plus its number, such as 139 for SIGSEGV (11).
bool Ended(pid_t pid, int& code) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) {
        return false;
    }
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool UdpBound(const std::string& address) {
    in_addr a{};
    inet_pton(AF_INET, address.c_str(), &a);
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "%08X:%04X", a.s_addr, 8450u);
    std::ifstream table("/proc/net/udp");
    for (std::string line; std::getline(table, line);) {
        if (line.find(wanted) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool IsSocket(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The polls in a printer's poll log. A network printer sees one request
// per poll. A parallel printer sees a poll as a burst of connections (the
// service opens the channel at the start of a poll and again for every
// exchange); a connection taken more than kPollGap after the one before it
// begins a new poll.
constexpr double kPollGap = 0.25;

// Counts the "N" lines for a network printer, and bursts of "L" lines for a parallel one:
// connections at 1.00, 1.05, 1.10 and 2.00 s are two polls. A missing log counts as 0.
uint64_t PollsIn(const std::string& path, bool local) {
    std::ifstream file(path);
    uint64_t requests = 0;
    std::vector<double> taken;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string kind, number, carried;
        double at = 0;
        if (!(fields >> kind)) {
            continue;
        }
        if (kind == "N") {
            // An "L" line cut short before its time fails the extraction and is left out.
            ++requests;
        } else if (kind == "L" && fields >> number >> carried >> at) {
            taken.push_back(at);
        }
    }
    if (!local) {
        return requests;
    }
    // The gaps below mean something only in ascending order, which the log is not relied on to
    // have.
    std::sort(taken.begin(), taken.end());
    uint64_t polls = 0;
    for (size_t i = 0; i < taken.size(); ++i) {
        polls += i == 0 || taken[i] - taken[i - 1] > kPollGap ? 1 : 0;
    }
    return polls;
}

// The request carries the structure as raw bytes, so it is zeroed first and no stray memory goes
// along. Each port id gets a log of its own: id 3 writes C:\LOGS\P03.LOG.
std::vector<uint8_t> LogSettingsFor(uint32_t id) {
    KsvLogSettings settings{};
    std::snprintf(settings.logPath, sizeof settings.logPath, "C:\\LOGS\\P%02u.LOG", id);
    settings.sizeLimit = kLogLimit;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&settings);
    return std::vector<uint8_t>(bytes, bytes + sizeof settings);
}

}  // namespace

// Also cleans up after a Start that failed halfway: pids not above 0 and an empty root_ are
// skipped. The folder goes last, once the processes that write into it have been waited for.
World::~World() {
    if (servicePid_ > 0) {
        kill(servicePid_, SIGKILL);
        waitpid(servicePid_, nullptr, 0);
    }
    for (const WatchedPort& port : ports_) {
        if (port.printer > 0) {
            kill(port.printer, SIGTERM);
            waitpid(port.printer, nullptr, 0);
        }
    }
    if (!root_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
}

// The order matters: the environment is set before anything is spawned, since children inherit it,
// and StartPrinters writes WIN.INI and has the printers ready before the service starts. The first
// step that fails stops the chain with its reason in `error`; what was started is left to the
// destructor.
bool World::Start(const WorldOptions& options, std::mt19937& random, std::string& error) {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name into it.
    char pattern[] = "/tmp/ksvsoak-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        error = std::string("no private folder: ") + std::strerror(errno);
        return false;
    }
    root_ = pattern;
    std::error_code failed;
    std::filesystem::create_directories(root_ + "/run", failed);
    std::filesystem::create_directories(root_ + "/drive_c/WINDOWS", failed);
    std::filesystem::create_directories(root_ + "/drive_c/LOGS", failed);
    std::filesystem::create_directories(root_ + "/printers", failed);
    if (failed) {
        error = "cannot make the folders in " + root_ + ": " + failed.message();
        return false;
    }
    chmod((root_ + "/run").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    setenv("KSVMGR_DRIVE_C", (root_ + "/drive_c").c_str(), 1);
    // A loopback network of this run's own, so that parallel runs never meet.
    const auto pid = static_cast<uint32_t>(getpid());
    // Pid 12345 gives 20 + 145 and 1 + 61, so "127.165.62."; the second number stays within 20 to
    // 219 and the third within 1 to 250.
    addressBase_ =
        "127." + std::to_string(20 + pid % 200) + "." + std::to_string(1 + (pid / 200) % 250) + ".";
    return StartPrinters(options, random, error) && StartService(error) &&
           WatchPorts(options, error) && WaitFirstExchanges(error);
}

// Spawns all the printers before waiting for the first, so their start-up times overlap. One index
// runs over the parallel ports and then the network ports, while `number` starts again at 1 for
// each kind: with 16 of each, i = 16 is network printer 1.
bool World::StartPrinters(const WorldOptions& options, std::mt19937& random, std::string& error) {
    const std::string printers = root_ + "/printers";
    std::string winIni = "[windows]\r\ndevice=Color Laser,TAVDRV,LPT1:\r\n[lptbidi]\r\n";
    const std::string program = BinaryPath("printersim");
    const std::string seconds = std::to_string(options.seconds + kPrinterExtraSeconds);
    for (size_t i = 0; i < options.parallelPorts + options.networkPorts; ++i) {
        WatchedPort port;
        port.local = i < options.parallelPorts;
        const size_t number = port.local ? i + 1 : i - options.parallelPorts + 1;
        const std::string stem = printers + (port.local ? "/lpt" : "/net") + std::to_string(number);
        std::string scenario;
        std::vector<std::string> args{program,         "--scenario", stem + ".txt", "--polls",
                                      stem + ".polls", "--seconds",  seconds};
        if (port.local) {
            port.name = "LPT" + std::to_string(number);
            scenario = ParallelScenario(random, number, options.seconds);
            port.lptSocket = stem + ".sock";
            args.insert(args.end(), {"--lpt-socket", port.lptSocket});
            winIni += port.name + "=sim:" + port.lptSocket + "\r\n";
        } else {
            port.name = addressBase_ + std::to_string(number);
            // One printer in four stays healthy, the others have faults.
            scenario = NetworkScenario(random, number, number % 4 == 1, options.seconds);
            args.insert(args.end(), {"--udp", port.name});
        }
        // The temporary stream is closed at the end of this statement, so the scenario is complete
        // on disk before the printer that reads it is spawned.
        std::ofstream(stem + ".txt") << scenario;
        port.pollsPath = stem + ".polls";
        port.printer = Spawn(args, printers + "/printersim.err");
        ports_.push_back(port);
    }
    std::ofstream(root_ + "/drive_c/WINDOWS/WIN.INI") << winIni;

    // One deadline for all the printers together, not 20 s for each.
    const auto end = Clock::now() + std::chrono::seconds(20);
    for (WatchedPort& port : ports_) {
        while (!(port.local ? IsSocket(port.lptSocket) : UdpBound(port.name))) {
            int code = 0;
            if (Ended(port.printer, code) || Clock::now() > end) {
                port.printer = -1;
                error = "the printer of " + port.name +
                        " did not start: " + ReadAll(printers + "/printersim.err");
                return false;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
    }
    return true;
}

// Polls until FindService gives a window, which every later request to the service uses. Checking
// Ended as well reports a service that dies early at once instead of after 30 s.
bool World::StartService(std::string& error) {
    servicePid_ = Spawn({BinaryPath("ksvmgr")}, root_ + "/ksvmgr.err");
    const auto end = Clock::now() + std::chrono::seconds(30);
    while ((window_ = ksvctl::FindService()) == 0) {
        int code = 0;
        if (Ended(servicePid_, code) || Clock::now() > end) {
            servicePid_ = -1;
            error = "ksvmgr did not start: " + ServiceErrors();
            return false;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

bool World::WatchPorts(const WorldOptions& options, std::string& error) {
    for (const WatchedPort& port : ports_) {
        // LPT1 is the service's default port and already known to it, so adding it is skipped.
        if (port.name != "LPT1" && ksvctl::AddPort(window_, port.name) != 1) {
            error = "addport " + port.name + " failed";
            return false;
        }
    }
    for (WatchedPort& port : ports_) {
        uint32_t handle = 0;
        if (ksvctl::OpenPort(window_, port.name, handle) != 1) {
            error = "portopen " + port.name + " failed";
            return false;
        }
        // The port id is the low 16 bits of the handle: 0x00020005 would be port 5.
        port.id = handle & 0xFFFF;
        // The log is set before the watch, so the settings are in place when the regular polls
        // begin.
        if (ksvctl::SetLog(window_, port.id, LogSettingsFor(port.id)) != 1 ||
            ksvctl::SetWatch(window_, port.id, options.watchMs) != 1) {
            error = "setlog or setwatch of " + port.name + " failed";
            return false;
        }
    }
    return true;
}

// The ports are asked one after the other under a single deadline; one that had its exchange while
// an earlier port was waited for passes at the first request.
bool World::WaitFirstExchanges(std::string& error) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    for (const WatchedPort& port : ports_) {
        std::vector<uint8_t> record;
        for (LRESULT result = 0; (result = ksvctl::GetPrnInfo(window_, port.id, record)) != 1;) {
            if (Clock::now() > end) {
                error = port.name + " had no first exchange within 60 s (getprninfo " +
                        std::to_string(result) + ")";
                return false;
            }
            // After -1 the status event is waited for; it may concern another port, so the loop
            // simply asks again. For other results, or when the wait brings no event, the pause
            // keeps the loop from spinning.
            if (result != -1 || !ksvctl::WaitServiceEvent(KSV_EVENT_STATUS2, 2000)) {
                std::this_thread::sleep_for(milliseconds(100));
            }
        }
    }
    return true;
}

// More than a query: the call that finds the service ended reaps it and keeps its status in
// serviceEnd_. Setting servicePid_ to -1 then keeps later calls and the destructor off a pid the
// system may reuse.
bool World::ServiceRunning() {
    if (servicePid_ > 0 && Ended(servicePid_, serviceEnd_)) {
        servicePid_ = -1;
    }
    return servicePid_ > 0;
}

// Gives -1 at once when the service has already ended by itself; serviceEnd() then has its status.
// Clients should have finished before the call, as an open made after its port's count is read is
// not closed here.
int World::EndService() {
    if (!ServiceRunning()) {
        return -1;
    }
    for (const WatchedPort& port : ports_) {
        std::vector<uint8_t> bytes;
        if (ksvctl::GetPortInfo(window_, port.id, bytes) != 1 ||
            bytes.size() < sizeof(KsvPortContext)) {
            continue;
        }
        KsvPortContext context;
        // Copied rather than cast, since a byte vector's type promises no alignment for the
        // structure.
        std::memcpy(&context, bytes.data(), sizeof context);
        // The count covers opens left by any client, not only the one WatchPorts made: an
        // openCount of 3 takes three closes.
        for (uint32_t left = context.openCount; left > 0; --left) {
            ksvctl::ClosePort(window_, port.id);
        }
    }
    // The time starts only after the last close. Ended reaps the service, so both ways out of the
    // loop reset servicePid_.
    const auto end = Clock::now() + std::chrono::seconds(30);
    int code = 0;
    while (!Ended(servicePid_, code)) {
        if (Clock::now() > end) {
            kill(servicePid_, SIGKILL);
            waitpid(servicePid_, nullptr, 0);
            servicePid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    servicePid_ = -1;
    return code;
}

// One count per port, in the order of ports(), so two results can be compared index by index.
std::vector<uint64_t> World::PollsSeen() const {
    std::vector<uint64_t> seen;
    for (const WatchedPort& port : ports_) {
        seen.push_back(PollsIn(port.pollsPath, port.local));
    }
    return seen;
}

std::string World::ServiceErrors() const {
    return ReadAll(root_ + "/ksvmgr.err");
}

// Printers are numbered from 1 up to networkPorts, so 200 stays free as long as there are fewer
// than 200 of them.
std::string World::StrangerAddress() const {
    return addressBase_ + "200";
}

}  // namespace soak
