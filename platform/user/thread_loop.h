// The message loop state of one thread (internal to the user layer): posted
// messages, messages sent by other threads, timers, descriptor watches, and
// the sockets of the windows it publishes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/win32_types.h"
#include "platform/user/message.h"
#include "platform/user/timer.h"

namespace platform::user {

struct QueuedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct SentMessage {
    QueuedMessage message;
    LRESULT result = 0;
    bool done = false;
};

struct TimerEntry {
    HWND hwnd;
    UINT id;
    UINT interval;
    std::chrono::steady_clock::time_point due;
    TIMERPROC callback;
};

struct Watch {
    int fd;
    QueuedMessage message;
    bool armed;
    bool once = false;  // ends with its first message
};

struct Listener {
    HWND hwnd;
    int fd;
};

// One client of a published window; requests arrive in pieces.
struct Connection {
    HWND hwnd;
    int fd;
    pid_t source;  // the connecting process
    std::chrono::steady_clock::time_point lastActive;
    uint8_t buffer[16];
    size_t have;
};

class ThreadLoop {
public:
    ThreadLoop();
    ~ThreadLoop();
    ThreadLoop(const ThreadLoop&) = delete;
    ThreadLoop& operator=(const ThreadLoop&) = delete;

    // Any thread.
    void post(const QueuedMessage& message);
    LRESULT send_and_wait(const QueuedMessage& message);
    void wake();

    std::mutex lock;  // guards everything below except listeners and connections
    std::condition_variable sentDone;
    std::deque<QueuedMessage> posted;
    std::deque<SentMessage*> sent;
    std::vector<TimerEntry> timers;
    std::vector<Watch> watches;
    bool quit = false;
    INT quitCode = 0;
    UINT nextThreadTimer = 1;
    // Messages handed out in a row while a timer may have been due.
    unsigned messagesSinceTimers = 0;
    // Owner thread only.
    std::vector<Listener> listeners;
    std::vector<Connection> connections;
    int spareFd = -1;  // given up to shed a connection when descriptors run out
    std::chrono::steady_clock::time_point acceptResumes{};  // listeners rest until then
    int wakeFd;
};

// The calling thread's loop, made on first use.
std::shared_ptr<ThreadLoop> current_loop();

// Handles what is waiting (messages sent by other threads, client requests,
// readable watches), waiting up to timeoutMs (-1: no limit) for something.
void pump(ThreadLoop& loop, int timeoutMs);

// The next message for the filter, waiting when `wait`; false when none.
bool next_message(ThreadLoop& loop, MSG* out, HWND filter, UINT filterMin, UINT filterMax,
                  bool remove, bool wait);

}  // namespace platform::user
