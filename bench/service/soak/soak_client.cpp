// The soak client's requests and what each must be answered.
#include "bench/service/soak/soak_client.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <thread>

namespace soak {
namespace {

using Clock = std::chrono::steady_clock;

// What a client does next: one request, or a few that belong together.
enum class Step : uint8_t {
    EnumPort,  // the size, then the names
    AddPort,   // a port that exists
    OpenClose,
    GetWatch,
    GetLog,
    GetPortInfo,
    GetPrnInfo,
    GetModel,
    StatusEvent,
    SetError,
    GetError,
    Suspension,  // suspend a parallel port, set its state, resume
    ManGetError,
    ManPrnInfo,
    GetBPrnInfo,
};
// How often each step is taken: its weight out of the sum of the weights.
struct Weighted {
    // Weights are shares, not percentages: they add up to 94 at present, so GetPortInfo with 14 is
    // taken in about 15 of 100 steps. Changing one weight shifts the share of every other step.
    Step step;
    uint32_t weight;
};
constexpr Weighted kSteps[] = {
    {Step::EnumPort, 6},    {Step::AddPort, 3},      {Step::OpenClose, 8},   {Step::GetWatch, 8},
    {Step::GetLog, 6},      {Step::GetPortInfo, 14}, {Step::GetPrnInfo, 14}, {Step::GetModel, 8},
    {Step::StatusEvent, 4}, {Step::SetError, 3},     {Step::GetError, 8},    {Step::Suspension, 3},
    {Step::ManGetError, 3}, {Step::ManPrnInfo, 3},   {Step::GetBPrnInfo, 3},
};

constexpr uint32_t kNoCommunication = 99;  // the status of a printer not heard from

// True when the result is one of the wanted ones. `wrong` is written only on failure, so a caller
// can go on to its own checks and put in its own text.
bool Among(LRESULT result, std::initializer_list<LRESULT> wanted, std::string& wrong) {
    for (LRESULT w : wanted) {
        if (result == w) {
            return true;
        }
    }
    wrong = "answered " + std::to_string(result);
    return false;
}

class Client {
public:
    // The plan and the tally are kept by reference and must outlive the client. parallel_ points
    // into plan.ports, so that vector must not change while the client runs.
    Client(const ClientPlan& plan, Tally& tally, size_t slot, uint32_t seed)
        : plan_(plan), tally_(tally), slot_(slot), random_(seed) {
        for (const WatchedPort& port : plan.ports) {
            // Each name counts with one byte for its end: LPT1 and LPT2 together need 5 + 5 = 10
            // bytes. The enumport checks rely on this sum being exact.
            namesBytes_ += static_cast<uint32_t>(port.name.size() + 1);
            if (port.local) {
                parallel_.push_back(&port);
            }
        }
        for (const Weighted& w : kSteps) {
            totalWeight_ += w.weight;
        }
    }

    [[noreturn]] void Run() {
        // Both ends are included, so a thinkMs of 10 gives pauses of 0 to 20 ms with a mean of 10.
        std::uniform_int_distribution<uint32_t> pause(0, 2 * plan_.thinkMs);
        for (;;) {
            // A port is drawn for every step, also for those that do not use it, such as EnumPort,
            // or that draw their own, such as Suspension.
            Take(PickStep(), plan_.ports[Below(plan_.ports.size())]);
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random_)));
        }
    }

private:
    // A random index from 0 to n - 1. n must be at least 1, since 0 would wrap around to the
    // largest size_t; so the plan needs at least one port, and at least one local port for
    // Suspension.
    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

    // Walks the table, taking each weight off the drawn number until it falls within one. A draw
    // of 10 passes EnumPort (10 - 6 = 4) and AddPort (4 - 3 = 1), then lands in OpenClose, as 1 <
    // 8.
    Step PickStep() {
        uint32_t at = std::uniform_int_distribution<uint32_t>(0, totalWeight_ - 1)(random_);
        for (const Weighted& w : kSteps) {
            if (at < w.weight) {
                return w.step;
            }
            at -= w.weight;
        }
        // Not reached while totalWeight_ is the sum of the same table, because the draw is always
        // below that sum; the function still needs a value to return here.
        return Step::GetPortInfo;
    }

    // Looks at every slot of the tally, whether or not a client runs in it, so an unused slot must
    // hold no bits. The client's own slot is left out, because its bit is set while it asks.
    bool OthersHold(uint32_t bit) const {
        for (size_t s = 0; s < kMaxClients; ++s) {
            if (s != slot_ && (tally_.slots[s].requestsHeld.load() & bit) != 0) {
                return true;
            }
        }
        return false;
    }

    void Note(const std::string& text) {
        // The atomic count gives every note its own index, so two processes never write to the
        // same place. It goes on counting when the table is full; the later texts are dropped, and
        // a long text is cut to fit.
        const uint32_t index = tally_.notesTaken.fetch_add(1);
        if (index < kErrorNotes) {
            std::snprintf(tally_.notes[index], kErrorNoteBytes, "%s", text.c_str());
        }
    }

    // Makes one request through `call`, which answers whether the reply
    // was right and otherwise says what was wrong. The request's bit is
    // held in the slot before the count of its entries is taken, so that
    // of two clients whose requests overlap at least one sees the other.
    // True when no other client held or took the request's mappings
    // meanwhile, so that what the reply says is this client's own.
    template <typename Call>
    bool Ask(Request request, const std::string& about, Call call) {
        const auto r = static_cast<size_t>(request);
        // One bit for each kind of request, so the values of Request must stay below 32.
        const uint32_t bit = 1u << r;
        ClientSlot& me = tally_.slots[slot_];
        const bool mapped = UsesMappings(request);
        uint64_t entry = 0;
        bool shared = false;
        if (mapped) {
            me.requestsHeld.store(bit);
            // The count before this client's own entry. If it was 41, it must still be 42 after
            // the reply; 43 means another client entered meanwhile. A client asks one request at a
            // time, so it cannot raise the count itself.
            entry = tally_.entered[r].fetch_add(1);
            shared = OthersHold(bit);
        }
        // Set for requests without mappings too: MaybeKill watches this flag to hit a client in
        // the middle of a request.
        me.inRequest.store(1);
        const auto start = Clock::now();
        std::string wrong;
        const bool right = call(wrong);
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        me.inRequest.store(0);
        if (mapped) {
            // Three ways to have met another client: it held the mappings at the start, it holds
            // them now, or it came and went in between, which only the entry count shows.
            shared = shared || OthersHold(bit) || tally_.entered[r].load() != entry + 1;
            me.requestsHeld.store(0);
        }
        ++tally_.latency[LatencyBucket(static_cast<uint64_t>(micros))];
        ++tally_.answered[r];
        // A wrong answer is put down to either a collision or an error, never both. A right answer
        // counts as neither, even if another client was there.
        if (!right && shared) {
            ++tally_.collisions[r];
        } else if (!right) {
            ++tally_.errors[r];
            Note(std::string(RequestName(request)) + " " + about + ": " + wrong);
        }
        // Tells nothing about whether the answer was right; a caller that needs both must keep the
        // outcome of its call itself, as OpenClose does with `opened`. Without mappings this is
        // always true.
        return !shared;
    }

    void Take(Step step, const WatchedPort& port) {
        const HWND service = plan_.service;
        const uint32_t id = port.id;
        switch (step) {
            case Step::EnumPort:
                Ask(Request::EnumPort, "size", [&](std::string& wrong) {
                    const ksvctl::EnumReply reply = ksvctl::EnumPorts(service, false, 0);
                    // Right only if the service refuses with 0 and asks for exactly the bytes of
                    // the plan's names, so its port list must match the plan's.
                    if (reply.result == 0 && reply.needed == namesBytes_) {
                        return true;
                    }
                    wrong = "answered " + std::to_string(reply.result) + ", needing " +
                            std::to_string(reply.needed);
                    return false;
                });
                Ask(Request::EnumPort, "names", [&](std::string& wrong) {
                    // The room comes from the plan and not from the size reply above, so a reply
                    // spoilt by another client cannot spoil this request as well.
                    const ksvctl::EnumReply reply = ksvctl::EnumPorts(service, true, namesBytes_);
                    if (reply.result == 1 && reply.names.size() == plan_.ports.size()) {
                        return true;
                    }
                    wrong = "answered " + std::to_string(reply.result) + " with " +
                            std::to_string(reply.names.size()) + " names";
                    return false;
                });
                break;
            case Step::AddPort:
                Ask(Request::AddPort, port.name, [&](std::string& wrong) {
                    return Among(ksvctl::AddPort(service, port.name), {1}, wrong);
                });
                break;
            case Step::OpenClose: {
                uint32_t handle = 0;
                bool opened = false;
                const bool own = Ask(Request::PortOpen, port.name, [&](std::string& wrong) {
                    if (!Among(ksvctl::OpenPort(service, port.name, handle), {1}, wrong)) {
                        return false;
                    }
                    // The low 16 bits of a handle are the port's number, and only they are
                    // compared: 0x00030005 belongs to port 5.
                    opened = (handle & 0xFFFF) == id;
                    if (!opened) {
                        wrong = "gave the handle of port " + std::to_string(handle & 0xFFFF);
                    }
                    return opened;
                });
                // Only a handle that is surely this client's is closed:
                // one that met another client's open may belong to that
                // open, and a port closed more often than opened stops
                // being watched.
                if (opened && own) {
                    Ask(Request::PortClose, port.name, [&](std::string& wrong) {
                        return Among(ksvctl::ClosePort(service, handle), {1}, wrong);
                    });
                }
                break;
            }
            case Step::GetWatch:
                Ask(Request::GetWatch, port.name, [&](std::string& wrong) {
                    // The interval is read but not compared; only the result counts.
                    uint32_t interval = 0;
                    return Among(ksvctl::GetWatch(service, id, interval), {1}, wrong);
                });
                break;
            case Step::GetLog:
                Ask(Request::GetLog, port.name, [&](std::string& wrong) {
                    std::vector<uint8_t> settings;
                    if (!Among(ksvctl::GetLog(service, id, settings), {1}, wrong)) {
                        return false;
                    }
                    char expected[32];
                    // Port 5 must log to C:\LOGS\P05.LOG; a number of three digits is written in
                    // full.
                    std::snprintf(expected, sizeof expected, "C:\\LOGS\\P%02u.LOG", id);
                    // The size check comes first because strcmp needs bytes to read: the expected
                    // path ends within its 32 bytes, so the comparison stops there even if the
                    // reply has no terminator.
                    if (settings.size() >= sizeof expected &&
                        std::strcmp(reinterpret_cast<const char*>(settings.data()), expected) ==
                            0) {
                        return true;
                    }
                    wrong = "gave another log path";
                    return false;
                });
                break;
            case Step::GetPortInfo:
                Ask(Request::GetPortInfo, port.name, [&](std::string& wrong) {
                    std::vector<uint8_t> bytes;
                    if (!Among(ksvctl::GetPortInfo(service, id, bytes), {1}, wrong)) {
                        return false;
                    }
                    // Zeroed first, so a short reply leaves the missing fields zero; a longer one
                    // is cut to the structure's size.
                    KsvPortContext context{};
                    std::memcpy(&context, bytes.data(), std::min(bytes.size(), sizeof context));
                    // The comparison below reads the name as a C string, so its end must not
                    // depend on the reply.
                    context.portName[sizeof context.portName - 1] = '\0';
                    if (context.portId == id && port.name == context.portName) {
                        return true;
                    }
                    wrong = "gave the context of port " + std::to_string(context.portId);
                    return false;
                });
                break;
            case Step::GetPrnInfo:
                // A network port answers -1 while its exchange starts anew.
                Ask(Request::GetPrnInfo, port.name, [&](std::string& wrong) {
                    std::vector<uint8_t> record;
                    const LRESULT result = ksvctl::GetPrnInfo(service, id, record);
                    if (result == 1 && record.size() >= sizeof(KsvPrinterStatus)) {
                        KsvPrinterStatus status;
                        std::memcpy(&status, record.data(), sizeof status);
                        // Index 1 is for local ports and 0 for the others. This runs inside the
                        // call, before Ask knows whether the request was shared, so replies that
                        // met another client are counted too.
                        ++tally_.statusRead[port.local];
                        tally_.statusUnknown[port.local] += status.status == kNoCommunication;
                    }
                    return port.local ? Among(result, {1}, wrong) : Among(result, {1, -1}, wrong);
                });
                break;
            case Step::GetModel:
                Ask(Request::GetModel, port.name, [&](std::string& wrong) {
                    std::vector<uint8_t> reply;
                    return Among(ksvctl::GetModel(service, id, reply), {1}, wrong);
                });
                break;
            case Step::StatusEvent:
                Ask(Request::StatusEvent, port.name, [&](std::string& wrong) {
                    return Among(ksvctl::StatusEvent(service, id), {1}, wrong);
                });
                break;
            case Step::SetError:
                Ask(Request::SetError, port.name, [&](std::string& wrong) {
                    return Among(ksvctl::SetError(service, id, 0), {1}, wrong);
                });
                break;
            case Step::GetError:
                Ask(Request::GetError, port.name, [&](std::string& wrong) {
                    // The code is not compared, only the result.
                    uint32_t code = 0;
                    return Among(ksvctl::GetError(service, id, code), {1}, wrong);
                });
                break;
            case Step::Suspension: {
                // Takes a local port of its own in place of `port`. The three requests are asked
                // separately, so another client's suspension can fall between them.
                const WatchedPort& local = *parallel_[Below(parallel_.size())];
                const ksvctl::MonitorState state{0, 0, 0};
                Ask(Request::Suspend, local.name, [&](std::string& wrong) {
                    std::vector<uint8_t> reply;
                    return Among(ksvctl::Suspend(service, local.name, reply), {1}, wrong);
                });
                // SetMon and Resume are sent without a port; the name only labels an error note.
                Ask(Request::SetMon, local.name, [&](std::string& wrong) {
                    return Among(ksvctl::SetMon(service, state), {1}, wrong);
                });
                // Asked whatever the two requests before it were answered.
                Ask(Request::Resume, local.name, [&](std::string& wrong) {
                    return Among(ksvctl::Resume(service, state), {1}, wrong);
                });
                break;
            }
            case Step::ManGetError:
                // Any code may be the manual port's; only the answer counts.
                Ask(Request::ManGetError, "", [&](std::string&) {
                    uint32_t length = 0;
                    std::string text;
                    ksvctl::ManGetError(service, 256, length, text);
                    return true;
                });
                break;
            case Step::ManPrnInfo:
                Ask(Request::ManPrnInfo, "", [&](std::string& wrong) {
                    std::vector<uint8_t> record;
                    // Both 1 and -1 are right here, so only another result can count as wrong.
                    return Among(ksvctl::ManPrnInfo(service, record), {1, -1}, wrong);
                });
                break;
            case Step::GetBPrnInfo:
                Ask(Request::GetBPrnInfo, "", [&](std::string& wrong) {
                    std::vector<uint8_t> reply;
                    return Among(ksvctl::GetBPrnInfo(service, reply), {1, -1}, wrong);
                });
                break;
        }
    }

    const ClientPlan& plan_;
    Tally& tally_;
    // The place in the shared tally where other processes see what this client is asking; no two
    // running clients may have the same one.
    size_t slot_;
    std::mt19937 random_;
    uint32_t namesBytes_ = 0;  // what enumport needs for every name
    uint32_t totalWeight_ = 0;
    std::vector<const WatchedPort*> parallel_;
};

}  // namespace

void RunClient(const ClientPlan& plan, Tally& tally, size_t slot, uint32_t seed) {
    // The client loops without end, so the kernel must kill it when its parent goes. The signal
    // follows the thread that forked it, which therefore has to last as long as the clients.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    Client(plan, tally, slot, seed).Run();
}

}  // namespace soak
