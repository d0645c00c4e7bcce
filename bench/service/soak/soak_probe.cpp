// Reading a process's memory, descriptors and sockets from /proc.
#include "bench/service/soak/soak_probe.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace soak {
namespace {

std::string ProcPath(pid_t pid, const char* what) {
    return "/proc/" + std::to_string(pid) + "/" + what;
}

// The inodes of the process's sockets, from the targets of its descriptors.
std::set<std::string> SocketInodes(pid_t pid) {
    std::set<std::string> inodes;
    const std::string folder = ProcPath(pid, "fd");
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return inodes;
    }
    while (const dirent* entry = readdir(dir)) {
        char target[64];
        const std::string link = folder + "/" + entry->d_name;
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) {
            continue;
        }
        const std::string text(target, static_cast<size_t>(n));
        if (text.starts_with("socket:[") && text.ends_with("]")) {
            inodes.insert(text.substr(8, text.size() - 9));
        }
    }
    closedir(dir);
    return inodes;
}

}  // namespace

long ResidentKib(pid_t pid) {
    std::ifstream status(ProcPath(pid, "status"));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

long OpenDescriptors(pid_t pid) {
    DIR* dir = opendir(ProcPath(pid, "fd").c_str());
    if (dir == nullptr) {
        return -1;
    }
    long count = 0;
    while (const dirent* entry = readdir(dir)) {
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    closedir(dir);
    return count;
}

uint16_t UdpPortOf(pid_t pid) {
    const std::set<std::string> inodes = SocketInodes(pid);
    std::ifstream table(ProcPath(pid, "net/udp"));
    std::string line;
    std::getline(table, line);  // the column heads
    while (std::getline(table, line)) {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when
        // retrnsmt uid timeout inode
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        if (inodes.count(inode) != 0 && local.size() > 9) {
            return static_cast<uint16_t>(
                std::stoul(local.substr(local.find(':') + 1), nullptr, 16));
        }
    }
    return 0;
}

}  // namespace soak
