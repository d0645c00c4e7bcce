// Test helper: a private temporary folder with a WIN.INI that maps LPT1 to
// a printersim process serving a scenario on a socket in that folder, or on
// a loopback TCP port the system chooses.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

// The stream the printer serves LPT1 on.
enum class SimStreamKind { Unix, Tcp };

inline void PrintTo(SimStreamKind kind, std::ostream* out) {
    *out << (kind == SimStreamKind::Unix ? "Unix-domain socket" : "loopback TCP");
}

class SimPrinter {
public:
    // Makes the folder and points drive C (and so WIN.INI) into it.
    explicit SimPrinter(SimStreamKind kind = SimStreamKind::Unix) : kind_(kind) {
        char pattern[] = "/tmp/lpt-test-XXXXXX";
        dir_ = mkdtemp(pattern);
        std::filesystem::create_directories(dir_ + "/drive_c/WINDOWS");
        setenv("KSVMGR_DRIVE_C", (dir_ + "/drive_c").c_str(), 1);
        WriteWinIni("sim:" + socket(), "");
    }
    ~SimPrinter() {
        Stop();
        std::filesystem::remove_all(dir_);
    }
    SimPrinter(const SimPrinter&) = delete;
    SimPrinter& operator=(const SimPrinter&) = delete;

    std::string socket() const { return dir_ + "/lpt.sock"; }
    std::string logPath() const { return dir_ + "/sim.log"; }
    // Where the printer keeps its job files (job-0001.prn, ...).
    std::string jobsDir() const { return dir_ + "/jobs"; }

    // Starts printersim with the scenario text; true once it accepts. On
    // TCP, LPT1 then names the port printersim says it listens on, and
    // `extraPorts` (lines "LPTn=TEXT", where "{port}" stands for that port)
    // follow it in WIN.INI.
    bool Start(const std::string& scenario = "", const std::string& extraPorts = "") {
        std::ofstream(dir_ + "/scenario.txt") << scenario;
        const char* build = std::getenv("KSV_BUILD_DIR");
        std::string program = std::string(build != nullptr ? build : ".") + "/bin/printersim";
        std::string scenarioPath = dir_ + "/scenario.txt";
        std::string sock = socket();
        std::string log = logPath();
        std::string jobs = jobsDir();
        std::filesystem::create_directories(jobs);
        const bool tcp = kind_ == SimStreamKind::Tcp;
        int said[2] = {-1, -1};
        if (tcp && pipe2(said, O_CLOEXEC) != 0) {
            return false;
        }
        pid_ = fork();
        if (pid_ == 0) {
            if (tcp) {
                dup2(said[1], STDOUT_FILENO);
            }
            execl(program.c_str(), "printersim", tcp ? "--lpt-tcp" : "--lpt-socket",
                  tcp ? "127.0.0.1:0" : sock.c_str(), "--scenario", scenarioPath.c_str(), "--log",
                  log.c_str(), "--seconds", "120", "--jobs", jobs.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        if (tcp) {
            close(said[1]);
            told_ = said[0];  // kept open while printersim runs, so that it may go on writing
            const std::string port = ToldPort(told_);
            if (port.empty()) {
                return false;
            }
            std::string extra = extraPorts;
            for (size_t at; (at = extra.find("{port}")) != std::string::npos;) {
                extra.replace(at, 6, port);
            }
            WriteWinIni("sim:tcp:127.0.0.1:" + port, extra);
            return true;
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Accepts()) {
                return true;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (told_ >= 0) {
            close(told_);
            told_ = -1;
        }
    }

    // Every request the printer has logged so far, one per line.
    std::string Log() const {
        std::ifstream file(logPath());
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    void WriteWinIni(const std::string& lpt1, const std::string& extraPorts) const {
        std::ofstream(dir_ + "/drive_c/WINDOWS/WIN.INI")
            << "[windows]\r\ndevice=Printer,driver,LPT1:\r\n"
            << "[lptbidi]\r\nLPT1=" << lpt1 << "\r\nLPT9=sim:" << dir_
            << "/nobody.sock\r\nLPT8=usb:/dev/null\r\n"
            << extraPorts;
    }

    // The port of printersim's line "listening on 127.0.0.1:PORT/tcp ...",
    // read from its standard output within ten seconds; empty without one.
    static std::string ToldPort(int fd) {
        const std::string head = "listening on 127.0.0.1:";
        std::string said;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (said.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd wait{fd, POLLIN, 0};
            char buffer[256];
            ssize_t n = poll(&wait, 1, 100) == 1 ? read(fd, buffer, sizeof buffer) : -1;
            if (n == 0) {
                break;
            }
            if (n > 0) {
                said.append(buffer, static_cast<size_t>(n));
            }
        }
        if (said.rfind(head, 0) != 0) {
            return "";
        }
        const size_t end = said.find("/tcp", head.size());
        return end == std::string::npos ? "" : said.substr(head.size(), end - head.size());
    }

    bool Accepts() const {
        // The :: is needed because the member socket() hides the system call.
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = socket();
        // Copies the terminator too. The path is 29 characters, well within sun_path.
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return ok;
    }

    SimStreamKind kind_;
    std::string dir_;
    pid_t pid_ = -1;
    int told_ = -1;  // printersim's standard output on TCP
};
