// ksvctl: one subcommand per request of the printer status service; prints
// the result and the reply (texts as UTF-8, --raw for the bytes).
#include <getopt.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ksv_version.h"
#include "platform/output/standard_output.h"
#include "tools/ksvclient/ksv_client.h"
#include "tools/ksvctl/client.h"
#include "tools/ksvctl/exit_codes.h"
#include "tools/ksvctl/fields.h"
#include "tools/ksvctl/report.h"
#include "tools/ksvctl/watch.h"

namespace {

using ksvctl::kExitFailed;
using ksvctl::kExitNoService;
using ksvctl::kExitNotAsked;
using ksvctl::kExitOk;
using ksvctl::kExitOutputFailed;
using ksvctl::kExitUsage;
constexpr uint32_t kManErrorCapacity = 512;

constexpr const char* kUsage =
    "usage: ksvctl [--raw] COMMAND [ARGUMENTS]\n"
    "Watching printers:\n"
    "  watch PORTNAME... [--interval MS] [--once]\n"
    "                    start the service if none runs, open and watch the ports and\n"
    "                    show their status live (Ctrl-C ends); --once: show it once\n"
    "  status [PORT]     one line per port the service knows\n"
    "  log PORT [-f]     the port's status log as UTF-8 (-f: keep following it)\n"
    "Requests of the service, one each:\n"
    "  enumport | addport PORTNAME | deleteport PORTNAME | open PORTNAME | close HANDLE\n"
    "  geterror PORT | seterror PORT CODE | portinfo PORT | getwatch PORT\n"
    "  getlog PORT | setlog PORT [--log PATH] [--backup PATH] [--limit N]\n"
    "  manopen [PORTNAME] | manclose | manerror [get|set CODE|clear CODE]\n"
    "  setwatch PORT MS | statusevent PORT | suspend PORTNAME\n"
    "  prninfo PORT [--wait MS] | model PORT [--wait MS]\n"
    "  resume STATUS SUBSTATUS PAPERSOURCE | setmon STATUS SUBSTATUS PAPERSOURCE\n"
    "  errors            the error codes and what they mean (needs no service)\n"
    "PORT is a port's name (LPT1) or its number (the port id that status lists;\n"
    "-1 the manual port where a request takes it); HANDLE is what open printed.\n"
    "setlog changes only the fields given. --wait: when the reply is \"not ready\"\n"
    "(-1), wait up to MS for the service's event and ask once more.\n"
    "Options: --raw the reply's bytes in hex; --json one JSON object for the request\n"
    "(its fields, \"result\", \"exitStatus\", error codes with their meaning); --help;\n"
    "--version.\n"
    "Exit status: 0 done, 1 the service refused or the operation failed, 2 usage,\n"
    "3 no service runs, 74 standard output failed, 75 a request mapping held by\n"
    "another client was too small or the request lock could not be had (the\n"
    "service was not asked).\n";

// Returns the exit status so that a caller can report and leave in one statement. The text goes to
// standard error, which keeps standard output for replies.
int usage_error(const std::string& why) {
    std::fprintf(stderr, "ksvctl: %s\n(ksvctl --help lists the commands)\n", why.c_str());
    return kExitUsage;
}

// The exit status of a request's result: 1 done, anything else refused.
int status_of(LRESULT result) {
    // Both 0 and the "not ready" -1 end up as kExitFailed.
    return result == 1 ? kExitOk : kExitFailed;
}

// Prints the result of a request that uses mappings; false, with the reason
// on standard error, when the service could not be asked (another client
// holds one of the mappings at a smaller size, or the request lock failed).
bool answered(LRESULT result) {
    // The problem text decides, not the result, because a result alone does not tell a refusal
    // from a request that was never made. Callers check this after a request and before they use
    // its reply.
    const std::string& problem = ksvctl::RequestProblem();
    if (!problem.empty()) {
        std::fprintf(stderr, "ksvctl: %s; the service was not asked\n", problem.c_str());
        return false;
    }
    ksvctl::PrintResult(result);
    return true;
}

// Reads a whole word as a 32-bit number and leaves out alone on failure. Base 0 takes decimal, 0x
// hex and leading-zero octal: "0x10" gives 16 and "010" gives 8. "-1" is the one negative accepted
// and becomes 0xFFFFFFFF.
bool number(const char* text, uint32_t& out) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 0);
    // Trailing characters, as in "12x", leave end before the terminator. A value too big for long
    // long is clamped by strtoll to its maximum, which the upper bound then refuses.
    if (*end != '\0' || value < -1 || value > 0xFFFFFFFFll) {
        return false;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

// What each argument of a command is: P a PORT (name or number), N a
// number, S a word, lower case when it may be left out.
struct CommandForm {
    const char* name;
    // One letter per argument, in order. check_words counts the capitals as the required ones, and
    // run looks at the first letter to decide whether a port must be resolved.
    const char* arguments;
    // Read by parse to refuse --json. Whether a command may run without a service is decided by
    // the order of the branches in main, so a change here does not alter that.
    bool needsService;
};

// A new row also needs its own branch in run or main: run treats whatever its earlier branches did
// not take as manerror.
constexpr CommandForm kCommands[] = {
    {"watch", "S", false},      {"status", "s", true},     {"log", "P", false},
    {"enumport", "", true},     {"addport", "S", true},    {"deleteport", "S", true},
    {"open", "S", true},        {"close", "N", true},      {"geterror", "P", true},
    {"seterror", "PN", true},   {"portinfo", "P", true},   {"getwatch", "P", true},
    {"getlog", "P", true},      {"setlog", "P", true},     {"manopen", "s", true},
    {"manclose", "", true},     {"manerror", "snn", true}, {"setwatch", "PN", true},
    {"statusevent", "P", true}, {"suspend", "S", true},    {"prninfo", "P", true},
    {"model", "P", true},       {"resume", "NNN", true},   {"setmon", "NNN", true},
    {"errors", "", false},
};

// The command line after parse. The pointers refer to argv or to literals and are not owned; both
// last as long as the process.
struct Args {
    bool raw = false;
    bool json = false;
    bool once = false;
    bool follow = false;
    // Kept apart from the time so that "--wait 0" still asks a second time.
    bool waits = false;
    uint32_t wait = 0;
    uint32_t interval = 1000;
    const char* logPath = nullptr;
    const char* backupPath = nullptr;
    // Left as text here; UpdateLogSettings converts and checks it.
    const char* limit = nullptr;
    // The command itself is word 0, so its first argument is at(1).
    std::vector<const char*> words;
    // Null past the end is how callers notice that an optional argument was left out.
    const char* at(size_t i) const { return i < words.size() ? words[i] : nullptr; }
};

// Checks the words against the command's form: "" when they fit, else why.
std::string check_words(const Args& a, const CommandForm& form) {
    const size_t given = a.words.size() - 1;
    const std::string kinds = form.arguments;
    // "PN" requires two words, while "s" and "snn" require none.
    const size_t required =
        static_cast<size_t>(std::count_if(kinds.begin(), kinds.end(), ::isupper));
    // watch takes any number of ports, although its form has a single letter.
    const bool many = std::strcmp(form.name, "watch") == 0;
    if (given < required) {
        return std::string(form.name) + ": an argument is missing";
    }
    if (given > kinds.size() && !many) {
        // The command occupies word 0, so the first surplus word is one past the form's length.
        // For "close 5 6" the form has one letter and at(2) is "6".
        return std::string(form.name) + ": unexpected argument '" + a.at(kinds.size() + 1) + "'";
    }
    // The second bound matters for watch, which can have more words than letters.
    for (size_t i = 0; i < given && i < kinds.size(); ++i) {
        uint32_t ignored = 0;
        if ((kinds[i] == 'N' || kinds[i] == 'n') && !number(a.at(i + 1), ignored)) {
            // manerror's first word is a verb
            if (!(std::strcmp(form.name, "manerror") == 0 && i == 0)) {
                return std::string(form.name) + ": '" + a.at(i + 1) + "' is not a number";
            }
        }
    }
    return "";
}

// A PORT word as the port's key: a number as it is, a name through the
// ports the service lists. False, with the reason, for a name it does not
// know.
bool port_key(HWND service, const char* word, uint32_t& key) {
    // Numbers win over names, so a port whose name is all digits can only be reached by its id.
    // The number is not looked up here; the request that follows has to deal with an unknown one.
    if (number(word, key)) {
        return true;
    }
    // Asks for ids 0 to 31 one by one and takes the first match. An id whose request does not
    // return 1 is passed over, so gaps in the numbering do no harm.
    for (uint32_t id = 0; id < 32; ++id) {
        std::vector<uint8_t> bytes;
        // The size is checked before the copy, as a shorter reply would be read past its end.
        if (ksvctl::GetPortInfo(service, id, bytes) == 1 &&
            bytes.size() >= sizeof(KsvPortContext)) {
            KsvPortContext c;
            std::memcpy(&c, bytes.data(), sizeof c);
            // The comparison ignores case, so "lpt1" finds LPT1. It is limited to the field's size
            // because a name that fills the field may have no terminator.
            if (strncasecmp(c.portName, word, sizeof c.portName) == 0) {
                key = c.portId;
                return true;
            }
        }
    }
    std::fprintf(stderr, "ksvctl: the service knows no port %s\n", word);
    return false;
}

void print_error_code(uint32_t code) {
    ksvctl::ErrorField(code, ksv_error_text(code));
}

// prninfo and model: the key form or the manual form (-1), and on -1 with
// --wait one more request after the service's event or the time-out.
int status_request(HWND service, const Args& a, uint32_t key, bool whole) {
    using namespace ksvctl;
    const bool manual = key == kManualPort;
    // Picks one of four requests from whole and manual. Being a lambda, it lets the second attempt
    // repeat exactly the first request.
    auto ask = [&](std::vector<uint8_t>& reply) {
        if (whole) {
            return manual ? ManPrnInfo(service, reply) : GetPrnInfo(service, key, reply);
        }
        return manual ? GetBPrnInfo(service, reply) : GetModel(service, key, reply);
    };
    std::vector<uint8_t> reply;
    LRESULT result = ask(reply);
    // This also prints the result. When a second request follows, the text form shows two result
    // lines, while the JSON object keeps only the last.
    if (!answered(result)) {
        return kExitNotAsked;
    }
    // Only -1 leads to a second request. A refusal such as 0 is final, and a second -1 is not
    // waited for again.
    if (result == -1 && a.waits) {
        // The manual and the key form wait on different events. The event's name also serves as
        // the name of the field that tells whether it was signalled.
        const char* event = manual ? KSV_EVENT_STATUS : KSV_EVENT_STATUS2;
        ksvctl::Field(event, WaitServiceEvent(event, a.wait) ? "signalled" : "not signalled");
        // Asked again even after a time-out, since the reply may have become ready without the
        // event being seen.
        result = ask(reply);
        if (!answered(result)) {
            return kExitNotAsked;
        }
    }
    // With any other result the reply is not printed; the result line is all there is.
    if (result == 1) {
        if (a.raw) {
            PrintRaw(reply);
        } else {
            whole ? PrintPrinterStatus(reply) : PrintModelReply(reply);
        }
    }
    return status_of(result);
}

// setlog: the port's settings with only the fields given changed.
int set_log(HWND service, const Args& a, uint32_t key) {
    using namespace ksvctl;
    std::vector<uint8_t> settings;
    if (GetLog(service, key, settings) != 1) {
        if (!RequestProblem().empty()) {
            // answered is called with a dummy 0 for its message: the problem text is not empty, so
            // it prints the reason and returns false.
            return answered(0) ? kExitFailed : kExitNotAsked;
        }
        PrintResult(0);
        return kExitFailed;
    }
    std::vector<const char*> words;
    const std::pair<const char*, const char*> given[] = {
        {"--log", a.logPath}, {"--backup", a.backupPath}, {"--limit", a.limit}};
    // Leaves out options that were not given and lays the rest out as option, value, option,
    // value, the form UpdateLogSettings walks in steps of two.
    for (const auto& [option, value] : given) {
        if (value != nullptr) {
            words.push_back(option);
            words.push_back(value);
        }
    }
    // A bad value is found only now, after the read, but before anything is sent, so the service's
    // settings stay as they were.
    if (!UpdateLogSettings(words, settings)) {
        return usage_error("setlog: a path too long or a limit that is not a number");
    }
    return answered(SetLog(service, key, settings)) ? kExitOk : kExitNotAsked;
}

// Relies on parse having accepted the words: the command is in the table, required arguments are
// present and number arguments convert. That is why form is not tested for null and the results of
// number are ignored below.
int run(HWND service, const Args& a) {
    using namespace ksvctl;
    const std::string command = a.at(0);
    uint32_t key = 0;
    uint32_t code = 0;
    const CommandForm* form = nullptr;
    for (const CommandForm& f : kCommands) {
        if (command == f.name) {
            form = &f;
        }
    }
    // P occurs only as the first letter of a form, so this one place resolves the port for every
    // branch that uses key. A name the service does not know ends the command before its own
    // request.
    if (form->arguments[0] == 'P' && !port_key(service, a.at(1), key)) {
        return kExitFailed;
    }
    if (command == "status") {
        return Status(service, a.at(1) != nullptr ? a.at(1) : "");
    }
    if (command == "enumport") {
        EnumReply r = EnumAllPorts(service);
        if (!answered(r.result)) {
            return kExitNotAsked;
        }
        // Printed even when the service refused, so the size it reported can still be seen.
        Field("needed", static_cast<int64_t>(r.needed));
        std::vector<uint8_t> packed;
        for (const std::string& name : r.names) {
            if (a.raw) {
                // The terminator is copied too, which keeps the names apart in the dump: "LPT1"
                // takes five bytes, 4c 50 54 31 00.
                packed.insert(packed.end(), name.c_str(), name.c_str() + name.size() + 1);
            } else {
                ListField("port", ToUtf8(name));
            }
        }
        if (a.raw) {
            PrintRaw(packed);
        }
        return status_of(r.result);
    }
    if (command == "addport" || command == "deleteport") {
        const LRESULT result =
            command == "addport" ? AddPort(service, a.at(1)) : DeletePort(service, a.at(1));
        return answered(result) ? status_of(result) : kExitNotAsked;
    }
    if (command == "open") {
        uint32_t handle = 0;
        const LRESULT result = OpenPort(service, a.at(1), handle);
        if (!answered(result)) {
            return kExitNotAsked;
        }
        // The handle is shown for a refusal as well; it starts at 0 so that there is a defined
        // value to print.
        PrintHandle(handle);
        return status_of(result);
    }
    if (command == "close") {
        // The form of close is N, so port_key has not run and key is free to carry the handle.
        // Base 0 in number lets the 0x form that open prints be pasted back.
        number(a.at(1), key);
        const LRESULT result = ClosePort(service, key);
        // Printed directly, without answered, which is meant for requests that use mappings.
        PrintResult(result);
        return status_of(result);
    }
    if (command == "geterror") {
        const LRESULT result = GetError(service, key, code);
        if (!answered(result)) {
            return kExitNotAsked;
        }
        print_error_code(code);
        return status_of(result);
    }
    if (command == "seterror" || command == "setwatch") {
        // The second argument is an error code for seterror and a time in milliseconds for
        // setwatch; the two share the conversion and the way the result is shown.
        number(a.at(2), code);
        const LRESULT result =
            command == "seterror" ? SetError(service, key, code) : SetWatch(service, key, code);
        PrintResult(result);
        return status_of(result);
    }
    if (command == "getwatch") {
        uint32_t interval = 0;
        const LRESULT result = GetWatch(service, key, interval);
        if (!answered(result)) {
            return kExitNotAsked;
        }
        Field("interval", static_cast<int64_t>(interval));
        return status_of(result);
    }
    if (command == "portinfo" || command == "getlog") {
        std::vector<uint8_t> reply;
        const bool context = command == "portinfo";
        const LRESULT result =
            context ? GetPortInfo(service, key, reply) : GetLog(service, key, reply);
        if (!answered(result)) {
            return kExitNotAsked;
        }
        if (result == 1) {
            // The raw choice comes first, so --raw overrides both readable layouts.
            a.raw ? PrintRaw(reply) : context ? PrintPortContext(reply) : PrintLogSettings(reply);
        }
        return status_of(result);
    }
    if (command == "setlog") {
        return set_log(service, a, key);
    }
    if (command == "prninfo" || command == "model") {
        return status_request(service, a, key, command == "prninfo");
    }
    if (command == "statusevent") {
        const LRESULT result = StatusEvent(service, key);
        PrintResult(result);
        return status_of(result);
    }
    if (command == "suspend") {
        std::vector<uint8_t> reply;
        LRESULT result = Suspend(service, a.at(1), reply);
        if (!answered(result)) {
            return kExitNotAsked;
        }
        if (result == 1) {
            a.raw ? PrintRaw(reply) : PrintSuspendReply(reply);
        }
        return status_of(result);
    }
    if (command == "resume" || command == "setmon") {
        MonitorState state{};
        // The order of the words is that of the usage text: status, substatus, paper source.
        number(a.at(1), state.status);
        number(a.at(2), state.subStatus);
        number(a.at(3), state.paperSource);
        const LRESULT result =
            command == "resume" ? Resume(service, state) : SetMon(service, state);
        return answered(result) ? status_of(result) : kExitNotAsked;
    }
    if (command == "manopen") {
        std::string name = a.at(1) != nullptr ? a.at(1) : "";
        const LRESULT result = ManOpen(service, name);
        if (!answered(result)) {
            return kExitNotAsked;
        }
        Field("name", ToUtf8(name));
        return status_of(result);
    }
    if (command == "manclose") {
        const LRESULT result = ManClose(service);
        PrintResult(result);
        return status_of(result);
    }
    // manerror, its verb checked by parse_command
    const std::string verb = a.at(1) != nullptr ? a.at(1) : "get";
    if (verb == "get") {
        uint32_t length = 0;
        std::string text;
        // Only whether the service was asked counts here. Passing the result to status_of would
        // turn every manual code but 1 into a failure.
        if (!answered(ManGetError(service, kManErrorCapacity, length, text))) {
            return kExitNotAsked;
        }
        Field("length", static_cast<int64_t>(length));
        if (a.raw) {
            PrintRaw(std::vector<uint8_t>(text.begin(), text.end()));
        } else {
            Field("text", ToUtf8(text));
        }
        return kExitOk;  // the result is the manual port's code
    }
    number(a.at(2), code);
    const LRESULT result =
        verb == "set" ? ManSetError(service, code) : ManClearError(service, code);
    PrintResult(result);
    return status_of(result);
}

// Values for options without a letter of their own. They must differ from the codes getopt_long
// returns for plain words (1) and for the short options '1', 'f' and 'h', which share the same
// switch.
enum Option {
    kJson = 255,
    kRaw = 256,
    kHelp,
    kVersion,
    kWait,
    kInterval,
    kOnce,
    kLog,
    kBackup,
    kLimit
};

// --follow returns 'f' and so lands in the same case as -f. The row of zeros ends the table;
// getopt_long would read on without it.
const option kOptions[] = {
    {"raw", no_argument, nullptr, kRaw},
    {"json", no_argument, nullptr, kJson},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"wait", required_argument, nullptr, kWait},
    {"interval", required_argument, nullptr, kInterval},
    {"once", no_argument, nullptr, kOnce},
    {"follow", no_argument, nullptr, 'f'},
    {"log", required_argument, nullptr, kLog},
    {"backup", required_argument, nullptr, kBackup},
    {"limit", required_argument, nullptr, kLimit},
    {nullptr, 0, nullptr, 0},
};

// -1 (the manual port) is a word, not an option.
constexpr const char* kShortOptions = "-1fh";

// The command line, checked whole: -1 when it is fine, else the exit
// status (help, version or a usage error).
int parse(int argc, char** argv, Args& a) {
    // Silences getopt's own messages, so that errors come out once and in the wording of
    // usage_error.
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, kShortOptions, kOptions, nullptr)) != -1;) {
        switch (c) {
            // The leading '-' in the short options makes getopt_long hand over plain words in
            // place, as code 1. Options may therefore stand before, between or after the words.
            case 1:
                a.words.push_back(optarg);
                break;
            // Without the '1' among the short options, "seterror -1 5" would fail as an unknown
            // option. Here it yields the words seterror, -1 and 5.
            case '1':
                a.words.push_back("-1");
                break;
            case kRaw:
                a.raw = true;
                break;
            case kJson:
                a.json = true;
                break;
            case 'h':
            case kHelp:
                std::fputs(kUsage, stdout);
                return kExitOk;
            case kVersion:
                std::printf("ksvctl %s\n", KSV_VERSION_STRING);
                return kExitOk;
            case kWait:
                a.waits = true;
                if (!number(optarg, a.wait)) {
                    return usage_error(std::string("--wait: '") + optarg + "' is not a number");
                }
                break;
            case kInterval:
                // 0xFFFFFFFF is what number makes of "-1", so this test is what refuses a negative
                // interval.
                if (!number(optarg, a.interval) || a.interval == 0 || a.interval == 0xFFFFFFFFu) {
                    return usage_error(std::string("--interval: '") + optarg +
                                       "' is not a number of milliseconds");
                }
                break;
            case kOnce:
                a.once = true;
                break;
            case 'f':
                a.follow = true;
                break;
            case kLog:
                a.logPath = optarg;
                break;
            case kBackup:
                a.backupPath = optarg;
                break;
            case kLimit:
                a.limit = optarg;
                break;
            default:
                return usage_error(optopt != 0 ? std::string("unknown option '-") +
                                                     static_cast<char>(optopt) + "'"
                                               : std::string("unknown option or missing value '") +
                                                     argv[optind - 1] + "'");
        }
    }
    // Both the table search and check_words read word 0, so an empty list has to be caught first.
    if (a.words.empty()) {
        return usage_error("no command given");
    }
    const CommandForm* form = nullptr;
    for (const CommandForm& f : kCommands) {
        if (std::strcmp(a.words[0], f.name) == 0) {
            form = &f;
        }
    }
    if (form == nullptr) {
        return usage_error(std::string("unknown command '") + a.words[0] + "'");
    }
    if (const std::string why = check_words(a, *form); !why.empty()) {
        return usage_error(why);
    }
    // Refuses watch, log and errors, the commands that main handles without going through run and
    // FinishFields.
    if (a.json && !form->needsService) {
        return usage_error(std::string("--json: one object per request; ") + form->name +
                           " is not a request");
    }
    // status does need the service, so the test above lets it through and it has to be named here.
    if (a.json && std::strcmp(form->name, "status") == 0) {
        return usage_error("--json: one object per request; status is not a request");
    }
    if (std::strcmp(form->name, "manerror") == 0 && a.at(1) != nullptr) {
        const std::string verb = a.at(1);
        // The form "snn" would also let "get 5" or a lone "set" pass. The sizes count the command
        // word: 2 is "manerror get" and 3 is "manerror set 5".
        const bool fits = (verb == "get" && a.words.size() == 2) ||
                          ((verb == "set" || verb == "clear") && a.words.size() == 3);
        if (!fits) {
            return usage_error("manerror: get, set CODE or clear CODE");
        }
    }
    // No exit status is negative, so main can tell "go on" from the 0 that --help and --version
    // return.
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (const int done = parse(argc, argv, a); done >= 0) {
        return done;
    }
    const std::string command = a.words[0];
    // errors and watch are handled before the service is looked for: the first prints built-in
    // tables, and the second has to work when no service runs yet.
    if (command == "errors") {
        ksvctl::PrintErrorCodes();
        return platform::finish_standard_output("ksvctl", kExitOk, kExitOutputFailed);
    }
    if (command == "watch") {
        // Skips the command word. The form of watch requires one port, so the list is not empty.
        std::vector<std::string> names(a.words.begin() + 1, a.words.end());
        const int status = ksvctl::Watch(names, {a.interval, a.once});
        return platform::finish_standard_output("ksvctl", status, kExitOutputFailed);
    }
    HWND service = ksvctl::FindService();
    if (command == "log") {
        uint32_t key = 0;
        // Without a service a name cannot be resolved, so the lookup is skipped and Log is called
        // with service 0 and key 0. log therefore has to come before the general check below.
        if (service != 0 && !port_key(service, a.at(1), key)) {
            return kExitFailed;
        }
        return platform::finish_standard_output("ksvctl", ksvctl::Log(service, key, a.follow),
                                                kExitOutputFailed);
    }
    if (service == 0) {
        std::fputs("ksvctl: the status service (ksvmgr) is not running for this user\n", stderr);
        return kExitNoService;
    }
    // The mode must be set before run prints its first field, and the object is closed only after
    // run, once the exit status is known. A request that was not asked thus still gives an object,
    // with exitStatus 75 and no result.
    ksvctl::UseJson(a.json);
    const int status = run(service, a);
    ksvctl::FinishFields(status);
    return platform::finish_standard_output("ksvctl", status, kExitOutputFailed);
}
