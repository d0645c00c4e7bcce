// Classes, windows and the table of this process's windows.
#include "platform/user/window.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/base/faults.h"
#include "platform/base/process_id.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/strings.h"
#include "platform/user/connections.h"
#include "platform/user/window_table.h"

namespace platform::user {
namespace {

struct ClassEntry {
    std::string name;
    WNDPROC proc;
    ATOM atom;
};

// Holds handles, not objects, so an entry whose window has gone simply resolves to null.
struct Registry {
    std::mutex lock;
    std::vector<ClassEntry> classes;
    std::vector<HWND> windows;            // local windows in order of creation
    std::map<std::string, HWND> remotes;  // by socket path
    ATOM nextAtom = 0xC000;
};

Registry& registry() {
    static Registry* r = new Registry;  // windows may outlive static destruction
    return *r;
}

// A process that ends without destroying its published windows leaves no
// socket or lock file of them behind.
void withdraw_at_exit() {
    Registry& r = registry();
    std::vector<HWND> windows;
    {
        // Copied so that the lock is not held during the lookups and withdrawals.
        std::lock_guard guard(r.lock);
        windows = r.windows;
    }
    for (HWND hwnd : windows) {
        // A forked child inherits this list and the exit handler. The owner check keeps its exit
        // from withdrawing windows that its parent still publishes.
        if (auto w = local_window(hwnd); w && w->publication.owner == getpid()) {
            withdraw(w->publication);
        }
    }
}

// Waits in poll rather than in recv: the owner reading the request wakes
// a sleeper in recv for nothing (the request's buffer space comes free),
// while poll only wakes for the answer.
bool await_reply(int fd) {
    pollfd p{fd, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, -1)) < 0 && errno == EINTR) {
    }
    // Also true when the connection was closed or broke; the recv that follows tells these cases
    // apart.
    return ready == 1;
}

// The difference decides about a second try: RemoteWindow::request repeats only an Unanswered
// request, and only when it went over a pooled connection.
enum class Exchange { Answered, Unanswered, Failed };

// Sends the request and, for a send, reads the answer. Unanswered: the
// owner closed the connection without answering.
Exchange exchange(int fd, const WireRequest& wire, LRESULT& result) {
    // MSG_NOSIGNAL turns a closed far end into the error EPIPE, where a SIGPIPE would by default
    // end the process.
    if (send(fd, &wire, sizeof wire, MSG_NOSIGNAL) != sizeof wire) {
        return errno == EPIPE || errno == ECONNRESET ? Exchange::Unanswered : Exchange::Failed;
    }
    // Only a send gets an answer; other kinds are done once the request is in the socket.
    if (wire.kind != kWireSend) {
        return Exchange::Answered;
    }
    if (!await_reply(fd)) {
        return Exchange::Failed;
    }
    int32_t answer = 0;
    const ssize_t got = recv(fd, &answer, sizeof answer, MSG_WAITALL);
    if (got == sizeof answer) {
        result = answer;
        return Exchange::Answered;
    }
    // Closed before the first byte counts as Unanswered. After 1 to 3 bytes the owner had begun to
    // answer, so the message has run and must not be repeated: Failed.
    return got == 0 || (got < 0 && errno == ECONNRESET) ? Exchange::Unanswered : Exchange::Failed;
}

}  // namespace

// Local and remote windows share one handle kind; the `remote` flag tells which type the object
// has and so makes the cast valid.
std::shared_ptr<LocalWindow> local_window(HWND hwnd) {
    auto w = find_handle_as<WindowObject>(hwnd, ObjectKind::Window);
    return w && !w->remote ? std::static_pointer_cast<LocalWindow>(w) : nullptr;
}

std::shared_ptr<RemoteWindow> remote_window(HWND hwnd) {
    auto w = find_handle_as<WindowObject>(hwnd, ObjectKind::Window);
    return w && w->remote ? std::static_pointer_cast<RemoteWindow>(w) : nullptr;
}

// Looks the window up at the time of the call, so a message that outlived its window answers 0.
// The pointer held here keeps the object alive even when the procedure destroys its own window.
LRESULT call_window(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto w = local_window(hwnd);
    if (!w) {
        return 0;
    }
    return w->proc(hwnd, message, wParam, lParam);
}

RemoteWindow::RemoteWindow(Identity id)
    : WindowObject(true), identity(std::move(id)), owner(current_process()) {}

// Closes only the pooled connections; one in use has been taken out of the pool and belongs to
// request().
RemoteWindow::~RemoteWindow() {
    for (int fd : idle) {
        close(fd);
    }
}

int RemoteWindow::pooled_connection() {
    std::lock_guard guard(lock);
    // A child process must not talk over its parent's connections.
    if (owner != current_process()) {
        // Closes the child's copies of the descriptors; the parent's connections stay open.
        for (int inherited : idle) {
            close(inherited);
        }
        idle.clear();
        owner = current_process();
    }
    while (!idle.empty()) {
        // The one returned last is taken first, being the least likely to have reached the owner's
        // idle limit.
        int fd = idle.back();
        idle.pop_back();
        // Readable while idle: the owner has closed it.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) == 0) {
            return fd;
        }
        close(fd);
    }
    return -1;
}

// Each exchange has its connection to itself, taken out of the pool, so threads can ask at the
// same time and the lock is not held while waiting. With two stale connections in the pool and no
// other thread at work, the third try uses a new one and is the last.
bool RemoteWindow::request(uint32_t wireKind, UINT message, WPARAM wParam, LPARAM lParam,
                           LRESULT& result) {
    const WireRequest wire{wireKind, message, wParam, lParam};
    // The owner closes connections it finds idle; one it closed just as the
    // request went out never read it, so the request goes again over the
    // next connection. A new connection is not tried twice.
    for (;;) {
        int fd = pooled_connection();
        const bool pooled = fd >= 0;
        if (!pooled) {
            fd = connect_identity(identity);
            if (fd < 0) {
                return false;
            }
        }
        const Exchange outcome = exchange(fd, wire, result);
        if (outcome == Exchange::Answered) {
            std::lock_guard guard(lock);
            // Goes back only after a complete exchange, so no late answer is left in it for the
            // next request to read as its own.
            idle.push_back(fd);
            return true;
        }
        close(fd);
        if (outcome == Exchange::Failed || !pooled) {
            return false;
        }
    }
}

// A connection whose far end has closed (the window's process ended) is
// readable with nothing to read.
bool RemoteWindow::connected_to_live_window() {
    std::lock_guard guard(lock);
    for (int fd : idle) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) != 0) {
            return false;
        }
    }
    // Reached when no pooled connection shows an end, which includes an empty pool.
    return identity_alive(identity);
}

}  // namespace platform::user

using namespace platform::user;

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (platform::should_fail(platform::Fault::Window)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (const ClassEntry& c : r.classes) {
        // Class names are compared without regard to case: "Main" and "MAIN" are the same class,
        // and the second registration fails.
        if (lstrcmpiA(c.name.c_str(), windowClass->lpszClassName) == 0) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    ATOM atom = r.nextAtom++;
    r.classes.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc, atom});
    return atom;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, INT, INT, INT, INT,
                     HWND parent, HMENU, HINSTANCE, LPVOID) {
    if (platform::should_fail(platform::Fault::Window)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto window = std::make_shared<LocalWindow>();
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        auto c = std::find_if(r.classes.begin(), r.classes.end(), [&](const ClassEntry& e) {
            return className != nullptr && lstrcmpiA(e.name.c_str(), className) == 0;
        });
        if (c == r.classes.end()) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return 0;
        }
        // Takes the spelling used at registration, not the caller's.
        window->className = c->name;
        window->proc = c->proc;
    }
    window->title = windowName != nullptr ? windowName : "";
    // Ties the window to the creating thread: its messages, timers and watches are handled when
    // that thread pumps.
    window->loop = current_loop();
    // Only titled windows without a parent are published. Others get no socket, so other processes
    // cannot find them.
    if (parent == 0 && !window->title.empty()) {
        Identity identity;
        if (!identity_of(window->className.c_str(), window->title.c_str(), identity)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        if (!publish(identity, window->publication)) {
            return 0;
        }
        // A static initialiser runs once, so the exit handler is registered with the first
        // published window and not again.
        static const bool withdrawsAtExit = std::atexit(withdraw_at_exit) == 0;
        (void)withdrawsAtExit;
    }
    // The handle has to exist before the next steps, since the listener, the registry and
    // WM_CREATE all name the window by it.
    HWND hwnd = platform::add_handle(window);
    if (window->publication.listenFd >= 0) {
        add_listener(*window->loop, hwnd, window->publication.listenFd);
    }
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        r.windows.push_back(hwnd);
    }
    // By now the listener, publication and registry entry are in place, so a refusal is undone
    // through DestroyWindow, and the procedure receives WM_DESTROY as well.
    if (window->proc(hwnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    return hwnd;
}

// Call it on the window's own thread: remove_listener changes the listener and connection lists,
// which the loop's lock does not guard.
BOOL DestroyWindow(HWND hwnd) {
    auto window = local_window(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Sent while the handle still resolves, so the procedure can use its window. The handle is
    // removed last, and `window` keeps the object alive until the return.
    window->proc(hwnd, WM_DESTROY, 0, 0);
    ThreadLoop& loop = *window->loop;
    remove_listener(loop, hwnd);
    withdraw(window->publication);
    {
        // Left in place, these timers and watches would go on producing messages for a handle that
        // no longer exists.
        std::lock_guard guard(loop.lock);
        auto& timers = loop.timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [hwnd](const TimerEntry& t) { return t.hwnd == hwnd; }),
                     timers.end());
        auto& watches = loop.watches;
        watches.erase(std::remove_if(watches.begin(), watches.end(),
                                     [hwnd](const Watch& w) { return w.message.hwnd == hwnd; }),
                      watches.end());
    }
    Registry& r = registry();
    {
        std::lock_guard guard(r.lock);
        r.windows.erase(std::remove(r.windows.begin(), r.windows.end(), hwnd), r.windows.end());
    }
    platform::remove_handle(hwnd, platform::ObjectKind::Window);
    return TRUE;
}

// Searches this process first, in order of creation, where a null name matches any window. Other
// processes are searched only when both names are given, because the identity is made from the
// two. Titles must match exactly, class names apart from case.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    Registry& r = registry();
    std::vector<HWND> windows;
    {
        std::lock_guard guard(r.lock);
        windows = r.windows;
    }
    for (HWND hwnd : windows) {
        auto w = local_window(hwnd);
        if (w && (className == nullptr || lstrcmpiA(w->className.c_str(), className) == 0) &&
            (windowName == nullptr || w->title == windowName)) {
            return hwnd;
        }
    }
    Identity identity;
    if (className == nullptr || windowName == nullptr ||
        !identity_of(className, windowName, identity) || !identity_alive(identity)) {
        return 0;
    }
    std::lock_guard guard(r.lock);
    // One handle is kept per socket path, so repeated searches answer the same HWND while the
    // window lives.
    auto known = r.remotes.find(identity.socketPath);
    if (known != r.remotes.end()) {
        auto w = remote_window(known->second);
        if (w && w->connected_to_live_window()) {
            return known->second;
        }
        // The old handle is dropped with its pooled connections, and the window found now gets a
        // new one.
        platform::remove_handle(known->second, platform::ObjectKind::Window);
        r.remotes.erase(known);
    }
    HWND hwnd = platform::add_handle(std::make_shared<RemoteWindow>(identity));
    r.remotes[identity.socketPath] = hwnd;
    return hwnd;
}

// Answers the process id both as the result and through the pointer; no separate thread id exists
// here. 0 means that the owner is unknown.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    pid_t owner = 0;
    if (local_window(hwnd)) {
        owner = getpid();
    } else if (auto remote = remote_window(hwnd)) {
        // A connection of its own, closed again without a request: only the process at its far end
        // is wanted.
        const int fd = connect_identity(remote->identity);
        if (fd >= 0) {
            if (!peer_is_user(fd, &owner)) {
                owner = 0;
            }
            close(fd);
        }
    }
    if (processId != nullptr) {
        *processId = static_cast<DWORD>(owner);
    }
    return static_cast<DWORD>(owner);
}

BOOL IsWindow(HWND hwnd) {
    if (local_window(hwnd)) {
        return TRUE;
    }
    auto remote = remote_window(hwnd);
    // A remote handle still resolves after its process has ended, so the far end is checked too.
    return remote && remote->connected_to_live_window() ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, INT command) {
    auto w = local_window(hwnd);
    if (!w) {
        return FALSE;
    }
    BOOL was = w->visible ? TRUE : FALSE;
    // Only the flag changes: SW_HIDE clears it and other commands set it. The result is the state
    // before the call.
    w->visible = command != SW_HIDE;
    return was;
}

BOOL UpdateWindow(HWND hwnd) {
    return local_window(hwnd) ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
    // A procedure that passes WM_CLOSE on loses its window here, and is called again with
    // WM_DESTROY before this returns.
    if (message == WM_CLOSE) {
        DestroyWindow(hwnd);
    }
    return 0;
}
