// This user's request lock: holds nest within a thread; another thread, a
// forked child or another process waits until the holder lets go, ends or
// is killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "tests/platform/kernel/private_runtime.h"
#include "tests/tools/ksvclient/lock_waiters.h"
#include "tools/ksvclient/ksvclient.h"

namespace {

// A process that takes the lock and reports it on a pipe, then waits for
// one byte: 'e' ends its request and exits, 'x' exits while holding it.
class Holder {
public:
    Holder() {
        int up[2];
        int down[2];
        if (pipe(up) != 0 || pipe(down) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const char held = KsvBeginRequest() == 1 ? 'h' : 'f';
            char order = 0;
            if (write(up[1], &held, 1) != 1 || read(down[0], &order, 1) != 1) {
                _exit(2);
            }
            if (order == 'e') {
                KsvEndRequest();
                _exit(0);
            }
            _exit(1);
        }
        close(up[1]);
        close(down[0]);
        up_ = up[0];
        down_ = down[1];
        char held = 0;
        held_ = pid_ > 0 && read(up_, &held, 1) == 1 && held == 'h';
    }
    ~Holder() {
        close(up_);
        close(down_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool held() const { return held_; }
    void order(char what) {
        ssize_t ignored = write(down_, &what, 1);
        (void)ignored;
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    void kill_now() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int up_ = -1;
    int down_ = -1;
    bool held_ = false;
};

// A thread that takes the lock once it can, and lets go at once.
class Waiter {
public:
    Waiter()
        : thread_([this] {
              got_ = KsvBeginRequest() == 1;
              KsvEndRequest();
          }) {}
    ~Waiter() { join(); }
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    bool got() const { return got_; }
    void join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    std::atomic<bool> got_{false};
    std::thread thread_;
};

TEST(KsvclientRequestLock, NestedHoldsOfAThreadKeepOthersWaitingToTheLastEnd) {
    PrivateRuntime runtime;
    ASSERT_EQ(KsvBeginRequest(), 1);
    ASSERT_EQ(KsvBeginRequest(), 1);
    KsvEndRequest();
    Waiter other;
    ASSERT_TRUE(AwaitLockWaiters(RequestLockPath(runtime.root()), 1));
    EXPECT_FALSE(other.got());
    KsvEndRequest();
    other.join();
    EXPECT_TRUE(other.got());
}

TEST(KsvclientRequestLock, AnotherProcessWaitsUntilTheHolderLetsGoOrEnds) {
    struct Case {
        const char* how;
        void (*let_go)(Holder&);
    };
    const Case cases[] = {
        {"ends its request", [](Holder& h) { h.order('e'); }},
        {"exits holding it", [](Holder& h) { h.order('x'); }},
        {"is killed holding it", [](Holder& h) { h.kill_now(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PrivateRuntime runtime;
        Holder holder;
        ASSERT_TRUE(holder.held());
        Waiter waiter;
        ASSERT_TRUE(AwaitLockWaiters(RequestLockPath(runtime.root()), 1));
        EXPECT_FALSE(waiter.got());
        c.let_go(holder);
        waiter.join();
        EXPECT_TRUE(waiter.got());
    }
}

TEST(KsvclientRequestLock, AChildForkedInsideARequestWaitsForItsParent) {
    PrivateRuntime runtime;
    ASSERT_EQ(KsvBeginRequest(), 1);
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const char got = KsvBeginRequest() == 1 ? 'g' : 'f';
        KsvEndRequest();
        _exit(write(done[1], &got, 1) == 1 ? 0 : 1);
    }
    close(done[1]);
    ASSERT_TRUE(AwaitLockWaiters(RequestLockPath(runtime.root()), 1));
    fcntl(done[0], F_SETFL, O_NONBLOCK);
    char got = 0;
    EXPECT_EQ(read(done[0], &got, 1), -1) << "the child went ahead of its parent";
    KsvEndRequest();
    fcntl(done[0], F_SETFL, 0);
    EXPECT_EQ(read(done[0], &got, 1), 1);
    EXPECT_EQ(got, 'g');
    close(done[0]);
    waitpid(child, nullptr, 0);
}

// A thread keeps its descriptor of the lock file between requests: a child
// forked then must still lock for itself, not through its copy of it.
TEST(KsvclientRequestLock, AChildForkedBetweenRequestsWaitsForItsParent) {
    PrivateRuntime runtime;
    ASSERT_EQ(KsvBeginRequest(), 1);
    KsvEndRequest();
    int go[2];
    int done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        char order = 0;
        const bool ordered = read(go[0], &order, 1) == 1;
        const char got = ordered && KsvBeginRequest() == 1 ? 'g' : 'f';
        KsvEndRequest();
        _exit(write(done[1], &got, 1) == 1 ? 0 : 1);
    }
    close(go[0]);
    close(done[1]);
    ASSERT_EQ(KsvBeginRequest(), 1);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    ASSERT_TRUE(AwaitLockWaiters(RequestLockPath(runtime.root()), 1));
    fcntl(done[0], F_SETFL, O_NONBLOCK);
    char got = 0;
    EXPECT_EQ(read(done[0], &got, 1), -1) << "the child went ahead of its parent";
    KsvEndRequest();
    fcntl(done[0], F_SETFL, 0);
    EXPECT_EQ(read(done[0], &got, 1), 1);
    EXPECT_EQ(got, 'g');
    close(go[1]);
    close(done[0]);
    waitpid(child, nullptr, 0);
}

// A lock file made anew between two requests of a thread is the one the
// thread's next request waits on.
TEST(KsvclientRequestLock, ALockFileMadeAnewIsTheOneLocked) {
    PrivateRuntime runtime;
    const std::string path = RequestLockPath(runtime.root());
    ASSERT_EQ(KsvBeginRequest(), 1);
    KsvEndRequest();
    ASSERT_EQ(unlink(path.c_str()), 0);
    Holder holder;
    ASSERT_TRUE(holder.held());
    std::atomic<bool> waited{false};
    std::thread releaser([&] {
        waited = AwaitLockWaiters(path, 1);
        holder.order('e');
    });
    EXPECT_EQ(KsvBeginRequest(), 1);
    KsvEndRequest();
    releaser.join();
    EXPECT_TRUE(waited) << "the request went ahead of the holder of the new file";
}

// A thread that lets go and asks again at once queues behind the thread
// already waiting, rather than taking the lock back from it.
TEST(KsvclientRequestLock, AskingAgainAtOnceQueuesBehindTheWaiting) {
    PrivateRuntime runtime;
    ASSERT_EQ(KsvBeginRequest(), 1);
    Waiter waiter;
    ASSERT_TRUE(AwaitLockWaiters(RequestLockPath(runtime.root()), 1));
    KsvEndRequest();
    ASSERT_EQ(KsvBeginRequest(), 1);
    EXPECT_TRUE(waiter.got()) << "the lock was taken back ahead of the waiting thread";
    KsvEndRequest();
}

// A waiting process killed in the line lets the one behind it on to the
// lock, which still waits for its holder.
TEST(KsvclientRequestLock, AWaiterKilledInTheLineLetsTheNextWaitForTheHolder) {
    PrivateRuntime runtime;
    const std::string path = RequestLockPath(runtime.root());
    Holder holder;
    ASSERT_TRUE(holder.held());
    const pid_t queued = fork();
    if (queued == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        KsvBeginRequest();
        _exit(0);
    }
    ASSERT_TRUE(AwaitLockWaiters(path, 1));
    Waiter next;
    ASSERT_TRUE(AwaitLockWaiters(path, 2));
    kill(queued, SIGKILL);
    waitpid(queued, nullptr, 0);
    ASSERT_TRUE(AwaitLockWaiters(path, 1));
    EXPECT_FALSE(next.got()) << "the next went ahead of the holder";
    holder.order('e');
    next.join();
    EXPECT_TRUE(next.got());
}

}  // namespace
