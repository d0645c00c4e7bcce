// Test helper: a private temporary folder with a WIN.INI that maps LPT1 to
// a printersim process serving a scenario on a socket in that folder.
#pragma once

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
#include <sstream>
#include <string>
#include <thread>

class SimPrinter {
public:
    // Makes the folder and points drive C (and so WIN.INI) into it.
    SimPrinter() {
        char pattern[] = "/tmp/lpt-test-XXXXXX";
        dir_ = mkdtemp(pattern);
        std::filesystem::create_directories(dir_ + "/drive_c/WINDOWS");
        setenv("KSVMGR_DRIVE_C", (dir_ + "/drive_c").c_str(), 1);
        std::ofstream(dir_ + "/drive_c/WINDOWS/WIN.INI")
            << "[windows]\r\ndevice=Printer,driver,LPT1:\r\n"
            << "[lptbidi]\r\nLPT1=sim:" << socket() << "\r\nLPT9=sim:" << dir_
            << "/nobody.sock\r\nLPT8=usb:/dev/null\r\n";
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

    // Starts printersim with the scenario text; true once it accepts.
    bool Start(const std::string& scenario = "") {
        std::ofstream(dir_ + "/scenario.txt") << scenario;
        const char* build = std::getenv("KSV_BUILD_DIR");
        std::string program = std::string(build != nullptr ? build : ".") + "/bin/printersim";
        std::string scenarioPath = dir_ + "/scenario.txt";
        std::string sock = socket();
        std::string log = logPath();
        std::string jobs = jobsDir();
        std::filesystem::create_directories(jobs);
        pid_ = fork();
        if (pid_ == 0) {
            execl(program.c_str(), "printersim", "--lpt-socket", sock.c_str(), "--scenario",
                  scenarioPath.c_str(), "--log", log.c_str(), "--seconds", "120", "--jobs",
                  jobs.c_str(), static_cast<char*>(nullptr));
            _exit(127);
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
    }

    // Every request the printer has logged so far, one per line.
    std::string Log() const {
        std::ifstream file(logPath());
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    bool Accepts() const {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = socket();
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return ok;
    }

    std::string dir_;
    pid_t pid_ = -1;
};
