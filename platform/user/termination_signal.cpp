// Termination signals through a signalfd watched by the message loop.
#include "platform/user/termination_signal.h"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "platform/user/fd_watch.h"

namespace platform {

bool post_on_termination(HWND hwnd, UINT message) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigset_t previous;
    if (pthread_sigmask(SIG_BLOCK, &set, &previous) != 0) {
        return false;
    }
    // Kept open for the process: the signals stay blocked and pending in it.
    const int fd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd < 0 || !watch_readable_once(hwnd, fd, message, 0, 0)) {
        if (fd >= 0) {
            close(fd);
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return false;
    }
    return true;
}

}  // namespace platform
