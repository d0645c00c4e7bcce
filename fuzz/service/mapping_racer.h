// A second client thread that changes a request's mapping while the service
// handles the request: it flips bytes through its own view (a name's end
// above all, between the service's check and its use) and cuts and regrows
// the object behind the mapping.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace fuzzsvc {

struct Race {
    uint8_t* view;       // the fuzzer's own view, `bytes` long
    size_t bytes;        // the object's size as made
    std::string file;    // the host file behind the object
    size_t nameEnd;      // the NUL of a name in the view, or `bytes` when none
    bool flipBytes;      // flip bytes and a name's end
    bool resize;         // cut and regrow the object
    bool safeBytes;      // flip only to letters and digits (names, paths)
    bool zeros;          // flip to NUL too (a name's end moves on its own)
    size_t fixedPrefix;  // bytes at the start never changed
    uint32_t seed;
};

class MappingRacer {
public:
    MappingRacer();
    ~MappingRacer();
    MappingRacer(const MappingRacer&) = delete;
    MappingRacer& operator=(const MappingRacer&) = delete;

    // Starts changing the mapping and returns once the first change is made.
    void start(const Race& race);
    // Stops, and returns once the object has its size as made again.
    void stop();

private:
    void run();
    void race_once(const Race& race, uint32_t& state, int fd, size_t& size);

    std::mutex lock_;
    std::condition_variable wake_;
    enum class Phase { idle, starting, racing, stopping, quitting } phase_ = Phase::idle;
    Race race_{};
    std::thread thread_;
};

}  // namespace fuzzsvc
