// Descriptor watches, kept in the loop of the window's thread; a registry
// finds that loop again when the watch ends.
#include "platform/user/fd_watch.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/user/thread_loop.h"
#include "platform/user/window_table.h"

namespace platform {
namespace {

// Finds the loop that holds a descriptor's watch, since unwatch_readable is given only the number.
// The pointers are weak, so an entry does not keep the loop of an ended thread alive.
struct Owners {
    std::mutex lock;
    std::map<int, std::weak_ptr<user::ThreadLoop>> byFd;
};

Owners& owners() {
    static Owners* o = new Owners;
    return *o;
}

void remove_watch(user::ThreadLoop& loop, int fd) {
    std::lock_guard guard(loop.lock);
    auto& list = loop.watches;
    list.erase(
        std::remove_if(list.begin(), list.end(), [fd](const user::Watch& w) { return w.fd == fd; }),
        list.end());
}

bool add_watch(HWND hwnd, int fd, const user::QueuedMessage& message, bool once) {
    auto window = user::local_window(hwnd);
    if (!window || fd < 0) {
        return false;
    }
    // The earlier watch may sit in another thread's loop, so it is ended through the registry.
    // This comes before either lock is taken here, because unwatch_readable takes both itself, one
    // after the other.
    unwatch_readable(fd);
    {
        std::lock_guard guard(window->loop->lock);
        window->loop->watches.push_back({fd, message, true, once});
    }
    {
        Owners& o = owners();
        std::lock_guard guard(o.lock);
        o.byFd[fd] = window->loop;
    }
    // A poll already under way does not include the new descriptor; waking it makes the loop build
    // its list again.
    window->loop->wake();
    return true;
}

}  // namespace

bool watch_readable(HWND hwnd, int fd, UINT message, WPARAM wParam, LPARAM lParam) {
    return add_watch(hwnd, fd, {hwnd, message, wParam, lParam}, false);
}

bool watch_readable_once(HWND hwnd, int fd, UINT message, WPARAM wParam, LPARAM lParam) {
    return add_watch(hwnd, fd, {hwnd, message, wParam, lParam}, true);
}

void unwatch_readable(int fd) {
    std::shared_ptr<user::ThreadLoop> loop;
    {
        Owners& o = owners();
        std::lock_guard guard(o.lock);
        auto it = o.byFd.find(fd);
        if (it == o.byFd.end()) {
            return;
        }
        // Null when the loop is gone; its watches went with it, and only the registry entry is
        // left to erase.
        loop = it->second.lock();
        o.byFd.erase(it);
    }
    if (loop) {
        remove_watch(*loop, fd);
        loop->wake();
    }
}

}  // namespace platform
