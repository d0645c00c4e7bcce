// A client that makes a request's mapping anew for every request, under the
// same name but bigger, smaller, with new content at the same size, or as
// the file of another process, always gets a reply computed from the
// mapping it has just made, never from one the service saw before.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/service/ksvmgr/service_process.h"

namespace {

using namespace ksvctl;

constexpr UINT kAddPort = kWmUser + 11;
constexpr UINT kSetLog = kWmUser + 18;
constexpr UINT kGetLog = kWmUser + 19;
constexpr const char* kAddPortMapping = "fmap_addport_l";
constexpr const char* kSetLogMapping = "fmap_setlog_l";
constexpr const char* kGetLogMapping = "fmap_getlog_l";
constexpr size_t kSettingsBytes = 1048;
constexpr uint8_t kJunk = 0xA5;
constexpr int kRounds = 240;

// The sizes a mapping is made at in turn: the record alone, a byte more,
// a page, past a page, smaller again, larger than the objects the layer
// keeps, and the record again.
constexpr size_t kSizes[] = {kSettingsBytes, kSettingsBytes + 1, 4096, 4097, kSettingsBytes, 70000,
                             8192,           kSettingsBytes};

// A mapping made and held by a process of its own, so that it is another
// file than the ones this process made under the name before; filled with
// `fill` and then with `head` at its start.
class ForeignMapping {
public:
    ForeignMapping(const char* name, size_t bytes, uint8_t fill, const std::string& head) {
        int ready[2];
        int done[2];
        if (pipe(ready) != 0 || pipe(done) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(done[1]);
            ClientMapping made(name, bytes);
            if (made.ok()) {
                std::memset(made.bytes(), fill, made.size());
                std::memcpy(made.bytes(), head.data(), std::min(head.size(), made.size()));
            }
            const char state = made.ok() ? 1 : 0;
            char go = 0;
            _exit(write(ready[1], &state, 1) == 1 && read(done[0], &go, 1) >= 0 ? 0 : 1);
        }
        close(ready[1]);
        close(done[0]);
        done_ = done[1];
        char state = 0;
        made_ = pid_ > 0 && read(ready[0], &state, 1) == 1 && state == 1;
        close(ready[0]);
    }
    ~ForeignMapping() {
        if (done_ >= 0) {
            close(done_);
        }
        if (pid_ > 0) {
            waitpid(pid_, nullptr, 0);
        }
    }
    ForeignMapping(const ForeignMapping&) = delete;
    ForeignMapping& operator=(const ForeignMapping&) = delete;
    bool made() const { return made_; }

private:
    pid_t pid_ = -1;
    int done_ = -1;
    bool made_ = false;
};

// How a round makes its mapping: by this process, or by another one that
// holds it for the request while this process opens it as well.
enum class Maker { ThisProcess, OtherProcess };

// The named mapping of one round at `bytes`, filled with `fill`, then with
// `head` at its start; this process's view of it.
struct RoundMapping {
    RoundMapping(Maker maker, const char* name, size_t bytes, uint8_t fill,
                 const std::string& head) {
        if (maker == Maker::OtherProcess) {
            foreign = std::make_unique<ForeignMapping>(name, bytes, fill, head);
        }
        view = std::make_unique<ClientMapping>(name, bytes);
        if (maker == Maker::ThisProcess && view->ok()) {
            std::memset(view->bytes(), fill, view->size());
            std::memcpy(view->bytes(), head.data(), std::min(head.size(), view->size()));
        }
    }
    bool ok() const { return (!foreign || foreign->made()) && view->ok(); }
    std::unique_ptr<ForeignMapping> foreign;  // made first, let go last
    std::unique_ptr<ClientMapping> view;
};

// The settings of round `round`: its own paths and size limit.
std::string settings_of(int round) {
    std::string record(kSettingsBytes, '\0');
    const std::string log = "C:\\LOGS\\ROUND" + std::to_string(round) + ".LOG";
    const std::string backup = "C:\\LOGS\\ROUND" + std::to_string(round) + ".BAK";
    std::memcpy(record.data(), log.data(), log.size());
    std::memcpy(record.data() + 520, backup.data(), backup.size());
    const uint32_t limit = 1000u + static_cast<uint32_t>(round);
    std::memcpy(record.data() + 1040, &limit, sizeof limit);
    return record;
}

// Every fifth round the other process's file; the others this process's
// own, which it makes again from the same few files (new content at the
// same size) until the size changes every fourth round.
Maker maker_of(int round) {
    return round % 5 == 4 ? Maker::OtherProcess : Maker::ThisProcess;
}

size_t size_of(int round, int shift) {
    return kSizes[static_cast<size_t>(round / 4 + shift) % std::size(kSizes)];
}

class KsvmgrRecreatedMappings : public ::testing::Test {
protected:
    ServiceProcess service{"[windows]\ndevice=Laser,DRV,LPT1:\n"};
};

TEST_F(KsvmgrRecreatedMappings, EachRecordRequestReadsAndWritesTheMappingJustMade) {
    ASSERT_NE(service.hwnd, 0u);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string settings = settings_of(round);
        {
            ksvclient::RequestTurn turn;
            RoundMapping in(maker_of(round), kSetLogMapping, size_of(round, 0), kJunk, settings);
            ASSERT_TRUE(turn.held() && in.ok());
            ASSERT_EQ(SendMessageA(service.hwnd, kSetLog, 0, 0), 1);
        }
        ksvclient::RequestTurn turn;
        const size_t bytes = size_of(round, 3);
        RoundMapping out(maker_of(round + 1), kGetLogMapping, bytes, kJunk, "");
        ASSERT_TRUE(turn.held() && out.ok());
        ASSERT_EQ(SendMessageA(service.hwnd, kGetLog, 0, 0), 1);
        const uint8_t* reply = out.view->bytes();
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(reply), kSettingsBytes), settings);
        ASSERT_TRUE(std::all_of(reply + kSettingsBytes, reply + out.view->size(),
                                [](uint8_t b) { return b == kJunk; }));
    }
}

TEST_F(KsvmgrRecreatedMappings, EachTextRequestReadsTheNameJustMade) {
    ASSERT_NE(service.hwnd, 0u);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string name = "127.0.1." + std::to_string(round % 250 + 1);
        {
            ksvclient::RequestTurn turn;
            RoundMapping in(maker_of(round), kAddPortMapping, size_of(round, 0), kJunk,
                            std::string(name.c_str(), name.size() + 1));
            ASSERT_TRUE(turn.held() && in.ok());
            ASSERT_EQ(SendMessageA(service.hwnd, kAddPort, 0, 0), 1);
        }
        const EnumReply ports = EnumAllPorts(service.hwnd);
        ASSERT_EQ(ports.result, 1);
        ASSERT_EQ(ports.names, (std::vector<std::string>{"LPT1", name}));
        ASSERT_EQ(DeletePort(service.hwnd, name), 1);
    }
}

}  // namespace
