// Who waits for this user's request lock, as the kernel's lock table tells:
// a test's proof that a second client waits rather than being late.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

inline std::string RequestLockPath(const std::string& runtimeRoot) {
    return runtimeRoot + "/run/ksvmgr/requests.lock";
}

// Processes and threads blocked on the lock file now.
inline int LockWaiters(const std::string& lockPath) {
    struct stat st {};
    if (stat(lockPath.c_str(), &st) != 0) {
        return 0;
    }
    // "N: -> FLOCK ADVISORY WRITE pid major:minor:inode 0 EOF" for a waiter.
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    std::ifstream table("/proc/locks");
    int waiters = 0;
    for (std::string line; std::getline(table, line);) {
        waiters += line.find("->") != std::string::npos && line.find(inode) != std::string::npos;
    }
    return waiters;
}

// True once `count` waiters wait on the lock; looks a bounded number of
// times.
inline bool AwaitLockWaiters(const std::string& lockPath, int count) {
    for (int look = 0; look < 20000; ++look) {
        if (LockWaiters(lockPath) >= count) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}
