// Everything the soak's clients talk to: a private runtime and drive
// folder, one simulated printer per watched port (printersim's parallel
// side behind LPT1..LPT16, its network side on 16 loopback addresses) and a
// ksvmgr watching all 32 ports.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/ksvctl/client.h"

namespace soak {

struct WatchedPort {
    std::string name;  // "LPT3" or a dotted loopback address
    bool local = false;
    uint32_t id = 0;  // the service's portId
    std::string pollsPath;
    std::string lptSocket;  // the parallel printer's socket
    pid_t printer = -1;
};

struct WorldOptions {
    double seconds = 600;
    uint32_t watchMs = 1000;
    size_t parallelPorts = 16;
    size_t networkPorts = 16;
};

class World {
public:
    World() = default;
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Makes the folders, starts the printers and the service, and adds,
    // opens and watches every port (logs rotating at 4 KiB); waits until
    // every network port has answered once. On failure answers false with
    // the reason.
    bool Start(const WorldOptions& options, std::mt19937& random, std::string& error);

    // True while the service process runs.
    bool ServiceRunning();
    // How the service ended when it ended by itself (as EndService's).
    int serviceEnd() const { return serviceEnd_; }
    // Closes every open of every port, so that the service ends by itself
    // as after its clients' last close; its exit status (128 + the signal
    // when one ended it), or -1 when it did not end within the time and was
    // killed.
    int EndService();

    // Polls each printer has seen so far, from its poll log.
    std::vector<uint64_t> PollsSeen() const;
    // The service's standard error so far.
    std::string ServiceErrors() const;
    // A loopback address of this run that no printer uses.
    std::string StrangerAddress() const;

    const std::vector<WatchedPort>& ports() const { return ports_; }
    pid_t servicePid() const { return servicePid_; }
    HWND window() const { return window_; }

private:
    bool StartPrinters(const WorldOptions& options, std::mt19937& random, std::string& error);
    bool StartService(std::string& error);
    bool WatchPorts(const WorldOptions& options, std::string& error);
    bool WaitFirstExchanges(std::string& error);

    std::string root_;
    std::string addressBase_;  // "127.x.y."
    std::vector<WatchedPort> ports_;
    pid_t servicePid_ = -1;
    int serviceEnd_ = -1;
    HWND window_ = 0;
};

}  // namespace soak
