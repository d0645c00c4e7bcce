// Starting, reaping and killing the soak's client processes.
#include "bench/service/soak/soak_clients.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace soak {
namespace {

using Clock = std::chrono::steady_clock;

// How long a kill waits for its client to be in a request.
constexpr auto kWaitForRequest = std::chrono::milliseconds(50);

}  // namespace

// A new Process has a restart time at the clock's epoch, so the first call starts every client.
void ClientProcesses::StartDue() {
    const auto now = Clock::now();
    for (size_t slot = 0; slot < processes_.size(); ++slot) {
        Process& p = processes_[slot];
        if (p.pid > 0 || now < p.restartAt) {
            continue;
        }
        // Drawn before the fork, so that the parent's generator moves on and each client gets its
        // own draw.
        const uint32_t seed = static_cast<uint32_t>(random_());
        p.pid = fork();
        if (p.pid == 0) {
            // Never returns, so the child does not go on with the parent's loop.
            RunClient(plan_, tally_, slot, seed);
        }
        p.killed = false;
        ++started_;
    }
}

void ClientProcesses::Reap() {
    for (size_t slot = 0; slot < processes_.size(); ++slot) {
        Process& p = processes_[slot];
        int status = 0;
        // With WNOHANG a client that still runs gives 0 and is left alone.
        if (p.pid <= 0 || waitpid(p.pid, &status, WNOHANG) != p.pid) {
            continue;
        }
        if (!p.killed) {
            ++diedByThemselves_;
            lastDeath_ = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                             : "exit " + std::to_string(WEXITSTATUS(status));
        }
        // A killed client cannot clear its own slot; a bit left behind would make others take
        // their errors for collisions.
        tally_.slots[slot].requestsHeld.store(0);
        tally_.slots[slot].inRequest.store(0);
        p.pid = -1;
        p.restartAt = Clock::now() + std::chrono::milliseconds(random_() % 500);
    }
}

void ClientProcesses::MaybeKill(double probability) {
    if (std::uniform_real_distribution<double>(0, 1)(random_) >= probability) {
        return;
    }
    const size_t slot = random_() % processes_.size();
    Process& p = processes_[slot];
    if (p.pid <= 0 || p.killed) {
        return;
    }
    const ClientSlot& place = tally_.slots[slot];
    const auto giveUp = Clock::now() + kWaitForRequest;
    // A client that stays idle for the whole 50 ms is killed all the same, but not counted in
    // midRequest_.
    while (place.inRequest.load() == 0 && Clock::now() < giveUp) {
        std::this_thread::yield();
    }
    midRequest_ += place.inRequest.load() != 0 ? 1 : 0;
    kill(p.pid, SIGKILL);
    // Keeps Reap from counting this as a death of its own, and a second kill from hitting the same
    // process.
    p.killed = true;
    ++kills_;
}

void ClientProcesses::KillAll() {
    for (Process& p : processes_) {
        if (p.pid > 0) {
            kill(p.pid, SIGKILL);
            p.killed = true;
            // Waits for each client to end; a later StartDue would start them again.
            waitpid(p.pid, nullptr, 0);
            p.pid = -1;
        }
    }
}

}  // namespace soak
