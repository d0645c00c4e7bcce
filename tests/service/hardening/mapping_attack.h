// Hostile clients of a request mapping, each a process of its own until
// stopped: one flips a byte of the mapping, one truncates and regrows the
// mapping's object under the service.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/service/ksvmgr/service_process.h"

namespace hardening {

// True while the process runs (it is not reaped here).
inline bool Alive(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

// A child process running `body` until Stop; it dies with the test.
class Attacker {
public:
    template <typename Body>
    explicit Attacker(Body body) {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(ready[0]);
            body(ready[1]);
            _exit(1);
        }
        close(ready[1]);
        char byte = 0;
        running_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~Attacker() { Stop(); }
    Attacker(const Attacker&) = delete;
    Attacker& operator=(const Attacker&) = delete;

    bool running() const { return running_; }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    // For the body: tells the test that the attack has begun.
    static void Started(int ready) {
        const char byte = 1;
        ssize_t ignored = write(ready, &byte, 1);
        (void)ignored;
        close(ready);
    }

private:
    pid_t pid_ = -1;
    bool running_ = false;
};

// Writes `first` and `second` in turn into byte `at` of the named mapping,
// as fast as it can.
class ByteFlipper : public Attacker {
public:
    ByteFlipper(const char* mapping, size_t bytes, size_t at, uint8_t first, uint8_t second)
        : Attacker([=](int ready) {
              ksvctl::ClientMapping view(mapping, bytes);
              if (!view.ok() || at >= view.size()) {
                  return;
              }
              Started(ready);
              volatile uint8_t* byte = view.bytes() + at;
              for (;;) {
                  *byte = first;
                  *byte = second;
              }
          }) {}
};

// The file that holds a named mapping's object in the runtime folder.
inline std::string ObjectFileOf(const PrivateRuntime& runtime, const std::string& mapping) {
    return runtime.objects() + "/map." + mapping;
}

// Cuts the object to `shortBytes` and gives it back its `bytes` in turn, as
// fast as it can; regrown, it holds `fill` again.
class ObjectResizer : public Attacker {
public:
    ObjectResizer(const std::string& file, size_t bytes, size_t shortBytes, std::string fill)
        : Attacker([=](int ready) {
              int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
              if (fd < 0) {
                  return;
              }
              Started(ready);
              for (;;) {
                  if (ftruncate(fd, static_cast<off_t>(shortBytes)) != 0 ||
                      ftruncate(fd, static_cast<off_t>(bytes)) != 0 ||
                      pwrite(fd, fill.data(), fill.size(), 0) < 0) {
                      _exit(2);
                  }
              }
          }) {}
};

}  // namespace hardening
