// The order in which client threads get this user's request lock: each
// takes the next place in a line kept in the lock file and waits until the
// place before it is let go of, so that a thread that lets go of the lock
// and asks again at once queues behind the others instead of taking it from
// them. The line orders only; the lock itself still excludes.
#pragma once

namespace ksvclient {

// Takes a place in the line through `fd`, the thread's own open of the lock
// file, and waits for the place before it. Answers the place, to be let go
// of with leave_queue once the request lock is let go of; -1 when no place
// could be had (the caller then takes the lock out of turn).
long join_queue(int fd);
void leave_queue(int fd, long place);

}  // namespace ksvclient
