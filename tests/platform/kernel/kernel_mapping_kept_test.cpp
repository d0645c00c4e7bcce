// A process that maps another process's objects again and again (as the
// service does a client's) sees each time the object now under the name:
// its size and its bytes, whether the maker made it anew at another size,
// at the same size with new bytes, from the file it used for another name,
// or another process made it instead.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>

#include "platform/kernel/handle.h"
#include "platform/kernel/mapping.h"
#include "tests/platform/kernel/private_runtime.h"
#include "tests/platform/kernel/view_bytes.h"

namespace {

constexpr const char* kNames[] = {"fmap_kept_l", "fmap_kept_w"};

// A process that on each order lets go of the object it made, if any, and
// makes the one named at the size given, filled with the byte given (size
// 0: lets go only), then answers once it is done.
class Maker {
public:
    Maker() {
        int down[2];
        int up[2];
        if (pipe(down) != 0 || pipe(up) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(down[1]);
            close(up[0]);
            serve(down[0], up[1]);
        }
        close(down[0]);
        close(up[1]);
        down_ = down[1];
        up_ = up[0];
    }
    ~Maker() {
        close(down_);
        close(up_);
        if (pid_ > 0) {
            waitpid(pid_, nullptr, 0);
        }
    }
    Maker(const Maker&) = delete;
    Maker& operator=(const Maker&) = delete;

    // True once the maker has done the order.
    bool make(int name, DWORD bytes, uint8_t fill) {
        const Order order{bytes, fill, name};
        char done = 0;
        return write(down_, &order, sizeof order) == sizeof order && read(up_, &done, 1) == 1 &&
               done == 1;
    }

private:
    struct Order {
        DWORD bytes;
        uint8_t fill;
        int name;
    };
    [[noreturn]] static void serve(int orders, int answers) {
        HANDLE mapping = 0;
        void* view = nullptr;
        for (Order order{}; read(orders, &order, sizeof order) == sizeof order;) {
            if (view != nullptr) {
                UnmapViewOfFile(view);
                CloseHandle(mapping);
                view = nullptr;
            }
            char done = 1;
            if (order.bytes > 0) {
                mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                             order.bytes, kNames[order.name]);
                view = mapping != 0 ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
                done = view != nullptr && view_bytes(view) == order.bytes ? 1 : 0;
                if (done == 1) {
                    std::memset(view, order.fill, order.bytes);
                }
            }
            if (write(answers, &done, 1) != 1) {
                break;
            }
        }
        _exit(0);
    }
    pid_t pid_ = -1;
    int down_ = -1;
    int up_ = -1;
};

struct Step {
    int maker;  // which of the two makers makes the object now
    int name;
    DWORD bytes;
    uint8_t fill;
};

// Sizes within a page and past it, up and down, and past the objects that
// keep their window; new bytes at the same size; the other maker's file;
// a maker's file of one name made the other name's object while the other
// maker makes the first name anew.
constexpr Step kSteps[] = {
    {0, 0, 64, 1},   {0, 0, 64, 2},     {0, 0, 4000, 3},   {0, 0, 4000, 4},  {0, 0, 64, 5},
    {0, 0, 5000, 6}, {1, 0, 5000, 7},   {1, 0, 5000, 8},   {0, 0, 5000, 9},  {0, 0, 100, 10},
    {1, 0, 100, 11}, {0, 0, 70000, 12}, {0, 0, 70000, 13}, {0, 0, 64, 14},   {1, 0, 64, 15},
    {0, 0, 64, 16},  {0, 0, 8192, 17},  {1, 0, 8192, 18},  {0, 0, 8192, 19}, {0, 0, 64, 20},
    {0, 1, 64, 21},  {1, 0, 64, 22},    {0, 0, 64, 23},    {1, 1, 64, 24},   {0, 0, 64, 25},
};

TEST(KernelMappingKept, EachOpenSeesTheObjectNowUnderTheName) {
    PrivateRuntime runtime;
    Maker makers[2];
    int holderOf[2] = {-1, -1};  // the maker holding each name
    int heldBy[2] = {-1, -1};    // the name each maker holds
    for (int round = 0; round < 5; ++round) {
        for (const Step& step : kSteps) {
            SCOPED_TRACE("round " + std::to_string(round) + ", fill " + std::to_string(step.fill));
            const int other = holderOf[step.name];
            if (other >= 0 && other != step.maker) {
                ASSERT_TRUE(makers[other].make(0, 0, 0));
                holderOf[step.name] = -1;
                heldBy[other] = -1;
            }
            ASSERT_TRUE(makers[step.maker].make(step.name, step.bytes, step.fill));
            if (heldBy[step.maker] >= 0) {
                holderOf[heldBy[step.maker]] = -1;
            }
            holderOf[step.name] = step.maker;
            heldBy[step.maker] = step.name;
            HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, kNames[step.name]);
            ASSERT_NE(mapping, 0u);
            auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view_bytes(view), step.bytes);
            EXPECT_EQ(view[0], step.fill);
            EXPECT_EQ(view[step.bytes - 1], step.fill);
            view[0] = 0;  // seen by the maker's next fill, never by this check
            UnmapViewOfFile(view);
            CloseHandle(mapping);
        }
    }
}

}  // namespace
