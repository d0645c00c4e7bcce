// The commands for watching printers: watch, status and log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/ksvclient/ksvclient.h"

namespace ksvctl {

struct WatchOptions {
    uint32_t intervalMs = 1000;
    bool once = false;
};

// Starts the service when none runs, adds, opens and watches the ports and
// shows their status until SIGINT or SIGTERM (redrawn in place on a
// terminal, one line per change otherwise), or once with `once`. Closes
// the ports at the end. Answers the exit status.
int Watch(const std::vector<std::string>& names, const WatchOptions& options);

// One line per port the service knows, or for the one named.
int Status(HWND service, const std::string& name);

// The port's status log as UTF-8 with Unix line ends; with `follow`, then
// what is added until SIGINT or SIGTERM. `service` 0: the default log.
int Log(HWND service, uint32_t key, bool follow);

}  // namespace ksvctl
