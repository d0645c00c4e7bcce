// The racing client thread.
#include "fuzz/service/mapping_racer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace fuzzsvc {
namespace {

// Bytes that keep a name a name and a path inside its folder: no dots,
// slashes, backslashes or colons can appear.
constexpr char kSafeBytes[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr uint32_t kLargestGrowth = 1u << 16;

// A xorshift step: a state of zero would stay zero forever, so the seed must not be zero.
uint32_t next(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

// The thread runs at once on the lock, condition and phase, which are ready because thread_ is
// declared after them.
MappingRacer::MappingRacer() : thread_([this] { run(); }) {}

// A started race must be stopped first: the racing loop leaves only on stopping, so the join would
// otherwise never return.
MappingRacer::~MappingRacer() {
    {
        std::lock_guard guard(lock_);
        phase_ = Phase::quitting;
    }
    wake_.notify_all();
    thread_.join();
}

void MappingRacer::start(const Race& race) {
    std::unique_lock guard(lock_);
    race_ = race;
    phase_ = Phase::starting;
    wake_.notify_all();
    wake_.wait(guard, [this] { return phase_ == Phase::racing; });
}

// Needs a race under way. No notify is needed, since the racing thread polls the phase between
// batches instead of waiting on it.
void MappingRacer::stop() {
    std::unique_lock guard(lock_);
    phase_ = Phase::stopping;
    wake_.wait(guard, [this] { return phase_ == Phase::idle; });
}

void MappingRacer::race_once(const Race& race, uint32_t& state, int fd, size_t& size) {
    const uint32_t x = next(state);
    // With both kinds allowed the lowest bit picks one; without an open file every turn is a flip.
    const bool flip = race.flipBytes && (!race.resize || fd < 0 || (x & 1) != 0);
    if (flip) {
        // Only what the object still holds: a write past its end would
        // fault this thread.
        const size_t reachable = std::min(size, race.bytes);
        // Three flip turns in four toggle the name's end between NUL and a letter, so the name
        // grows and shrinks back.
        if (race.nameEnd < reachable && race.nameEnd >= race.fixedPrefix && (x & 6) != 0) {
            uint8_t& end = race.view[race.nameEnd];
            end = end == 0 ? 'A' : 0;
        } else if (reachable > race.fixedPrefix) {
            // With a prefix of 4 and 10 reachable bytes this gives 4 to 9.
            const size_t at = race.fixedPrefix + (x >> 8) % (reachable - race.fixedPrefix);
            uint8_t value = static_cast<uint8_t>(x >> 24);
            if (race.zeros && (x >> 4) % 5 == 0) {
                value = 0;
            } else if (race.safeBytes) {
                // The minus one leaves out the literal's own NUL.
                value = static_cast<uint8_t>(kSafeBytes[value % (sizeof kSafeBytes - 1)]);
            }
            race.view[at] = value;
        }
        return;
    }
    if (fd < 0) {
        return;
    }
    // Cut or grow the object, and put its size back on the next turn.
    if (size != race.bytes) {
        size = race.bytes;
    } else if ((x & 2) != 0) {
        // For an object of 100 bytes a cut leaves 0 to 99, and growth below gives 101 to 65636.
        size = race.bytes == 0 ? 0 : (x >> 8) % race.bytes;
    } else {
        size = race.bytes + 1 + (x >> 8) % kLargestGrowth;
    }
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        size = race.bytes;
    }
}

void MappingRacer::run() {
    for (;;) {
        Race race;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard,
                       [this] { return phase_ == Phase::starting || phase_ == Phase::quitting; });
            if (phase_ == Phase::quitting) {
                return;
            }
            // Copied under the lock, so the turns read it without holding the lock.
            race = race_;
        }
        const int fd = race.resize ? open(race.file.c_str(), O_RDWR | O_CLOEXEC) : -1;
        size_t size = race.bytes;
        // Setting the low bit keeps the state nonzero; seeds 6 and 7 thus race alike.
        uint32_t state = race.seed | 1u;
        race_once(race, state, fd, size);
        {
            std::lock_guard guard(lock_);
            phase_ = Phase::racing;
        }
        wake_.notify_all();
        for (;;) {
            {
                std::lock_guard guard(lock_);
                if (phase_ == Phase::stopping) {
                    break;
                }
            }
            // Batches keep locking rare, and stop() waits for one batch at most.
            for (int i = 0; i < 64; ++i) {
                race_once(race, state, fd, size);
            }
        }
        if (fd >= 0) {
            // Must come before idle is announced, as stop() returns on idle and promises the size
            // as made.
            if (ftruncate(fd, static_cast<off_t>(race.bytes)) != 0) {
                std::abort();
            }
            close(fd);
        }
        {
            std::lock_guard guard(lock_);
            phase_ = Phase::idle;
        }
        wake_.notify_all();
    }
}

}  // namespace fuzzsvc
