// A private runtime and drive folder for one test, removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

// Creates a temporary folder and points the runtime directory and the C: drive at it through
// environment variables, then deletes it all on destruction. It has to exist before the code under
// test looks up either place, and before a fork whose child should share them.
class PrivateRuntime {
public:
    PrivateRuntime() {
        // Must be a writable array, because mkdtemp puts the final name in place of the X
        // characters.
        char base[] = "/tmp/ksvtestXXXXXX";
        root_ = mkdtemp(base);
        setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
        setenv("KSVMGR_DRIVE_C", (root_ + "/drive_c").c_str(), 1);
        std::filesystem::create_directories(root_ + "/run");
        std::filesystem::create_directories(root_ + "/drive_c/WINDOWS");
    }
    ~PrivateRuntime() {
        std::error_code ignored;
        // The form with an error code does not throw for a failed removal, which matters in a
        // destructor.
        std::filesystem::remove_all(root_, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    PrivateRuntime(const PrivateRuntime&) = delete;
    PrivateRuntime& operator=(const PrivateRuntime&) = delete;
    const std::string& root() const { return root_; }
    std::string objects() const { return root_ + "/run/ksvmgr/objects"; }

private:
    std::string root_;
};
