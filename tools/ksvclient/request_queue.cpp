// The line as byte locks of the lock file's open file descriptions (never
// its flock, which is the request lock): a gate byte guards the count of
// places taken, kept in the file's first bytes; a thread holds its own
// place's byte while it queues and holds the lock, and waits for the byte
// of the place before. The kernel lets go of a process's bytes when it
// ends, so a thread that dies in the line lets the next one go on to the
// request lock, which still waits for whoever holds it.
#include "tools/ksvclient/request_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace ksvclient {
namespace {

constexpr off_t kGateByte = 0;
constexpr off_t kFirstPlace = 1;
// More places than threads can ever queue at once; the count goes round.
constexpr uint64_t kPlaces = uint64_t{1} << 20;

bool lock_byte(int fd, short type, off_t at, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

off_t place_of(uint64_t ticket) {
    return kFirstPlace + static_cast<off_t>(ticket % kPlaces);
}

// The next ticket, counted in the file; its place is locked before the
// gate opens, so the ticket after it always finds it held.
bool take_ticket(int fd, uint64_t& ticket) {
    if (!lock_byte(fd, F_WRLCK, kGateByte, true)) {
        return false;
    }
    uint64_t next = 0;
    if (pread(fd, &next, sizeof next, 0) != static_cast<ssize_t>(sizeof next)) {
        next = 0;  // a new lock file
    }
    const uint64_t after = next + 1;
    bool taken = lock_byte(fd, F_WRLCK, place_of(next), false);
    if (taken && pwrite(fd, &after, sizeof after, 0) != static_cast<ssize_t>(sizeof after)) {
        lock_byte(fd, F_UNLCK, place_of(next), false);
        taken = false;
    }
    lock_byte(fd, F_UNLCK, kGateByte, false);
    ticket = next;
    return taken;
}

}  // namespace

long join_queue(int fd) {
    uint64_t ticket = 0;
    if (!take_ticket(fd, ticket)) {
        return -1;
    }
    const off_t before = place_of(ticket + kPlaces - 1);
    if (lock_byte(fd, F_RDLCK, before, true)) {
        lock_byte(fd, F_UNLCK, before, false);
    }
    return static_cast<long>(place_of(ticket));
}

void leave_queue(int fd, long place) {
    if (place >= 0) {
        lock_byte(fd, F_UNLCK, static_cast<off_t>(place), false);
    }
}

}  // namespace ksvclient
