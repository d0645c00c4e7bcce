// Windows of this process and handles of windows published by others
// (internal to the user layer).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/handles.h"
#include "platform/user/thread_loop.h"
#include "platform/user/window.h"
#include "platform/user/window_socket.h"

namespace platform::user {

struct WindowObject : Object {
    explicit WindowObject(bool isRemote) : Object(ObjectKind::Window), remote(isRemote) {}
    const bool remote;
};

struct LocalWindow : WindowObject {
    LocalWindow() : WindowObject(false) {}
    std::string className;
    std::string title;
    WNDPROC proc = nullptr;
    std::shared_ptr<ThreadLoop> loop;
    bool visible = false;
    Publication publication;
};

// A window of another process, reached over its sockets: each thread's
// request takes a connection of its own from the pool, so threads do not
// wait for one another (the owner still serves one request at a time).
struct RemoteWindow : WindowObject {
    explicit RemoteWindow(Identity id);
    ~RemoteWindow() override;
    // The window procedure's answer; false when the window cannot be reached.
    bool request(uint32_t wireKind, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool connected_to_live_window();
    // An idle connection still open, or -1.
    int pooled_connection();
    const Identity identity;
    std::mutex lock;
    std::vector<int> idle;  // connected sockets not in use
    int owner;              // the process that connected them
};

std::shared_ptr<LocalWindow> local_window(HWND hwnd);
std::shared_ptr<RemoteWindow> remote_window(HWND hwnd);

// Calls the window procedure of a local window on this thread; 0 when the
// window is gone.
LRESULT call_window(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::user
