// This user's request lock: a file in the runtime folder that one client
// thread at a time holds locked from the first mapping of its request to
// the last read of the reply.
#pragma once

namespace ksvclient {

// Waits for the lock and holds it; nested calls of a thread only count.
// False when the lock file cannot be opened or locked.
bool begin_request();
// Lets go of the lock once every begin_request of the thread has its end.
void end_request();

}  // namespace ksvclient
