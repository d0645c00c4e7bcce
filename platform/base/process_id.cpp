/*
 * Keeps the process id in an atomic that a fork handler refreshes in the child; if that handler
 * cannot be registered, each call asks the kernel.
 */
#include "platform/base/process_id.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<pid_t> cachedPid{0};

void refresh_pid() {
    cachedPid.store(getpid(), std::memory_order_relaxed);
}

}  // namespace

pid_t current_process() {
    static const bool watched = [] {
        refresh_pid();
        return pthread_atfork(nullptr, nullptr, refresh_pid) == 0;
    }();
    return watched ? cachedPid.load(std::memory_order_relaxed) : getpid();
}

}  // namespace platform
