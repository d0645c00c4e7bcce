// ksvctl: one subcommand per request of the printer status service; prints
// the result and the reply (texts as UTF-8, --raw for the bytes).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/output/standard_output.h"
#include "tools/ksvctl/client.h"
#include "tools/ksvctl/report.h"

namespace {

constexpr int kExitUsage = 64;
constexpr int kExitNoService = 69;
constexpr int kExitOutputFailed = 74;
constexpr int kExitNotAsked = 75;
constexpr uint32_t kManErrorCapacity = 512;

int usage() {
    std::fputs(
        "usage: ksvctl [--raw] COMMAND\n"
        "  enumport | addport NAME | deleteport NAME | open NAME | close KEY\n"
        "  geterror KEY | seterror KEY CODE | portinfo KEY|-1 | getwatch KEY\n"
        "  getlog KEY | setlog KEY --log PATH --backup PATH --limit N\n"
        "  manopen [NAME] | manclose | manerror [get|set CODE|clear CODE]\n"
        "  setwatch KEY MS | statusevent KEY | suspend NAME\n"
        "  prninfo KEY|-1 [--wait MS] | model KEY|-1 [--wait MS]\n"
        "  resume STATUS SUBSTATUS PAPERSOURCE | setmon STATUS SUBSTATUS PAPERSOURCE\n"
        "  errors   (the error codes and what they mean; needs no service)\n"
        "  (KEY -1: the manual port; --wait: on result -1 wait up to MS for the\n"
        "   service's event and ask once more)\n",
        stderr);
    return kExitUsage;
}

// Prints the result of a request that uses mappings; false, with the reason
// on standard error, when the service could not be asked (another client
// holds one of the mappings at a smaller size, or the request lock failed).
bool answered(LRESULT result) {
    const std::string& problem = ksvctl::RequestProblem();
    if (!problem.empty()) {
        std::fprintf(stderr, "ksvctl: %s; the service was not asked\n", problem.c_str());
        return false;
    }
    ksvctl::PrintResult(result);
    return true;
}

bool number(const char* text, uint32_t& out) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 0);
    if (*end != '\0' || value < -1 || value > 0xFFFFFFFFll) {
        return false;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

struct Args {
    bool raw = false;
    std::vector<const char*> words;
    const char* at(size_t i) const { return i < words.size() ? words[i] : nullptr; }
};

// prninfo and model: the key form or the manual form (-1), and on -1 with
// --wait one more request after the service's event or the time-out.
int status_request(HWND service, const Args& a, bool whole) {
    using namespace ksvctl;
    uint32_t key = 0;
    uint32_t wait = 0;
    const bool waits = a.words.size() == 4 && std::strcmp(a.at(2), "--wait") == 0;
    if (!number(a.at(1), key) || !(a.words.size() == 2 || (waits && number(a.at(3), wait)))) {
        return usage();
    }
    const bool manual = key == kManualPort;
    auto ask = [&](std::vector<uint8_t>& reply) {
        if (whole) {
            return manual ? ManPrnInfo(service, reply) : GetPrnInfo(service, key, reply);
        }
        return manual ? GetBPrnInfo(service, reply) : GetModel(service, key, reply);
    };
    std::vector<uint8_t> reply;
    LRESULT result = ask(reply);
    if (!answered(result)) {
        return kExitNotAsked;
    }
    if (result == -1 && waits) {
        const char* event = manual ? KSV_EVENT_STATUS : KSV_EVENT_STATUS2;
        std::printf("%s: %s\n", event,
                    WaitServiceEvent(event, wait) ? "signalled" : "not signalled");
        result = ask(reply);
        if (!answered(result)) {
            return kExitNotAsked;
        }
    }
    if (result == 1) {
        if (a.raw) {
            PrintRaw(reply);
        } else {
            whole ? PrintPrinterStatus(reply) : PrintModelReply(reply);
        }
    }
    return 0;
}

bool monitor_state(const Args& a, ksvctl::MonitorState& state) {
    return a.words.size() == 4 && number(a.at(1), state.status) &&
           number(a.at(2), state.subStatus) && number(a.at(3), state.paperSource);
}

int run(HWND service, const Args& a) {
    using namespace ksvctl;
    const std::string command = a.at(0);
    uint32_t key = 0;
    uint32_t code = 0;
    if (command == "enumport" && a.words.size() == 1) {
        EnumReply r = EnumAllPorts(service);
        if (!answered(r.result)) {
            return kExitNotAsked;
        }
        std::printf("needed: %u\n", r.needed);
        std::vector<uint8_t> packed;
        for (const std::string& name : r.names) {
            if (a.raw) {
                packed.insert(packed.end(), name.c_str(), name.c_str() + name.size() + 1);
            } else {
                std::printf("port: %s\n", ToUtf8(name).c_str());
            }
        }
        if (a.raw) {
            PrintRaw(packed);
        }
        return 0;
    }
    if ((command == "addport" || command == "deleteport") && a.words.size() == 2) {
        if (!answered(command == "addport" ? AddPort(service, a.at(1))
                                           : DeletePort(service, a.at(1)))) {
            return kExitNotAsked;
        }
        return 0;
    }
    if (command == "open" && a.words.size() == 2) {
        uint32_t handle = 0;
        if (!answered(OpenPort(service, a.at(1), handle))) {
            return kExitNotAsked;
        }
        PrintHandle(handle);
        return 0;
    }
    if (command == "close" && number(a.at(1), key) && a.words.size() == 2) {
        PrintResult(ClosePort(service, key));
        return 0;
    }
    if (command == "geterror" && number(a.at(1), key) && a.words.size() == 2) {
        if (!answered(GetError(service, key, code))) {
            return kExitNotAsked;
        }
        std::printf("lastError: %u\n", code);
        return 0;
    }
    if (command == "seterror" && number(a.at(1), key) && number(a.at(2), code) &&
        a.words.size() == 3) {
        PrintResult(SetError(service, key, code));
        return 0;
    }
    if (command == "getwatch" && number(a.at(1), key) && a.words.size() == 2) {
        uint32_t interval = 0;
        if (!answered(GetWatch(service, key, interval))) {
            return kExitNotAsked;
        }
        std::printf("interval: %u\n", interval);
        return 0;
    }
    if (command == "portinfo" && number(a.at(1), key) && a.words.size() == 2) {
        std::vector<uint8_t> context;
        LRESULT result = GetPortInfo(service, key, context);
        if (!answered(result)) {
            return kExitNotAsked;
        }
        if (result == 1) {
            a.raw ? PrintRaw(context) : PrintPortContext(context);
        }
        return 0;
    }
    if (command == "getlog" && number(a.at(1), key) && a.words.size() == 2) {
        std::vector<uint8_t> settings;
        LRESULT result = GetLog(service, key, settings);
        if (!answered(result)) {
            return kExitNotAsked;
        }
        if (result == 1) {
            a.raw ? PrintRaw(settings) : PrintLogSettings(settings);
        }
        return 0;
    }
    if (command == "setlog" && number(a.at(1), key)) {
        std::vector<uint8_t> settings;
        if (!BuildLogSettings(a.words, 2, settings)) {
            return usage();
        }
        if (!answered(SetLog(service, key, settings))) {
            return kExitNotAsked;
        }
        return 0;
    }
    if (command == "setwatch" && number(a.at(1), key) && number(a.at(2), code) &&
        a.words.size() == 3) {
        PrintResult(SetWatch(service, key, code));
        return 0;
    }
    if (command == "prninfo" || command == "model") {
        return status_request(service, a, command == "prninfo");
    }
    if (command == "statusevent" && number(a.at(1), key) && a.words.size() == 2) {
        PrintResult(StatusEvent(service, key));
        return 0;
    }
    if (command == "suspend" && a.words.size() == 2) {
        std::vector<uint8_t> reply;
        LRESULT result = Suspend(service, a.at(1), reply);
        if (!answered(result)) {
            return kExitNotAsked;
        }
        if (result == 1) {
            a.raw ? PrintRaw(reply) : PrintSuspendReply(reply);
        }
        return 0;
    }
    MonitorState state{};
    if ((command == "resume" || command == "setmon") && monitor_state(a, state)) {
        if (!answered(command == "resume" ? Resume(service, state) : SetMon(service, state))) {
            return kExitNotAsked;
        }
        return 0;
    }
    if (command == "manopen" && a.words.size() <= 2) {
        std::string name = a.at(1) != nullptr ? a.at(1) : "";
        if (!answered(ManOpen(service, name))) {
            return kExitNotAsked;
        }
        std::printf("name: %s\n", ToUtf8(name).c_str());
        return 0;
    }
    if (command == "manclose" && a.words.size() == 1) {
        PrintResult(ManClose(service));
        return 0;
    }
    if (command == "manerror") {
        const std::string verb = a.at(1) != nullptr ? a.at(1) : "get";
        if (verb == "get" && a.words.size() <= 2) {
            uint32_t length = 0;
            std::string text;
            if (!answered(ManGetError(service, kManErrorCapacity, length, text))) {
                return kExitNotAsked;
            }
            std::printf("length: %u\n", length);
            if (a.raw) {
                PrintRaw(std::vector<uint8_t>(text.begin(), text.end()));
            } else {
                std::printf("text: %s\n", ToUtf8(text).c_str());
            }
            return 0;
        }
        if ((verb == "set" || verb == "clear") && number(a.at(2), code) && a.words.size() == 3) {
            PrintResult(verb == "set" ? ManSetError(service, code) : ManClearError(service, code));
            return 0;
        }
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--raw") == 0) {
            a.raw = true;
        } else {
            a.words.push_back(argv[i]);
        }
    }
    if (a.words.empty() || std::strcmp(a.words[0], "--help") == 0 ||
        std::strcmp(a.words[0], "-h") == 0) {
        return usage();
    }
    if (std::strcmp(a.words[0], "errors") == 0 && a.words.size() == 1) {
        ksvctl::PrintErrorCodes();
        return 0;
    }
    HWND service = ksvctl::FindService();
    if (service == 0) {
        std::fputs("ksvctl: the status service (ksvmgr) is not running for this user\n", stderr);
        return kExitNoService;
    }
    return platform::finish_standard_output("ksvctl", run(service, a), kExitOutputFailed);
}
