// lptquery: asks the printer on a parallel port for its status and
// information through the service's parallel channel and lptbidi, and
// prints what it learnt; a window onto printersim's parallel side.
//
//   lptquery [--port NAME] [--polls N] [--interval MS]
//
// Each poll is a status read with the device ID and an information read,
// each retried while the printer's replies are not complete (at most 11
// calls, as the service does).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/output/standard_output.h"
#include "service/printer/parallel/parallel_channel.h"
#include "service/printer/status/status_ops.h"
#include "tools/common/command_line.h"

namespace {

// Runs a loop of polls over the service's parallel channel: open the port, read the status, read
// the information if the status came through, print, close. One PrinterStatus record is reset
// before the first poll and then reused, so values can carry over from one poll to the next.
// Failed reads are counted and decide the exit status at the end, while a port that cannot be
// opened ends the run at once.
constexpr int kMaxCalls = 11;

const char* AnswerName(int answer) {
    switch (answer) {
        case kParallelReadOk:
            return "ok";
        case kParallelReadFailed:
            return "failed";
        // Also the name of a read that was still busy after the last allowed call.
        default:
            return "not complete";
    }
}

template <typename Read>
int Retry(Read read, int& calls) {
    // Starting as busy makes the loop call `read` at least once. Two busy answers and then a good
    // one leave `calls` at 3; a printer that stays busy leaves it at 11, and busy is returned.
    int answer = kParallelReadBusy;
    for (calls = 0; calls < kMaxCalls && answer == kParallelReadBusy; ++calls) {
        answer = read();
    }
    return answer;
}

void Print(const PrinterStatus& p) {
    std::printf("  status %u, sub-status %u, paper source %u, ready %u, error %u\n", p.status,
                p.subStatus, p.paperSource, p.readyFlag, p.errorFlag);
    // Only the low byte is compared, so status 363 (0x16B) counts as 107 here. The list is left
    // out for other statuses even when it has entries.
    if (p.statusListCount > 0 && (p.status & 0xFF) == 107) {
        std::printf("  status list:");
        for (uint32_t i = 0; i < p.statusListCount; ++i) {
            std::printf(" %u", p.statusList[i]);
        }
        std::printf("\n");
    }
    // Printed with %s, so each text must end with a zero byte inside its array.
    std::printf("  maker \"%s\", model \"%s\" (class %u), description \"%s\"\n", p.maker,
                p.modelName, p.modelClass, p.description);
    std::printf("  emulation %u of", p.activeEmulation);
    // The record's count alone bounds this loop and those below, so no count may exceed the length
    // of its array.
    for (uint32_t i = 0; i < p.emulationCount; ++i) {
        std::printf(" %u", p.emulations[i]);
    }
    std::printf("; fonts");
    for (uint32_t i = 0; i < p.fontCount; ++i) {
        std::printf(" %u", p.fonts[i]);
    }
    std::printf("\n  trays (tray/paper)");
    for (uint32_t i = 0; i < p.trayCount; ++i) {
        std::printf(" %u/%u", p.trays[i].trayCode, p.trays[i].paperSize);
    }
    std::printf("; levels");
    for (uint32_t i = 0; i < p.trayLevelCount; ++i) {
        std::printf(" %u/%u", p.trayLevels[i].trayCode, p.trayLevels[i].level);
    }
    std::printf("; bins");
    for (uint32_t i = 0; i < p.binCount; ++i) {
        std::printf(" %u/%u", p.bins[i].binCode, p.bins[i].binStatus);
    }
    std::printf("\n  memory %u, duplex %u, versions \"%s\" \"%s\" \"%s\"\n", p.memorySize,
                p.duplexUnit, p.versionText1, p.versionText2, p.versionText3);
    std::printf("  options D %u H %u M %u A %u O %u B %u F %u; record size %u\n", p.optDuplex,
                p.optHardDisk, p.optMemorySort, p.optA, p.optO, p.optSorter, p.optFinisher,
                p.recordSize);
}

constexpr char kUsage[] =
    "usage: lptquery [--port NAME] [--polls N] [--interval MS]\n"
    "  Asks the printer on parallel port NAME (LPT1 unless given) for its status\n"
    "  and information N times (1 unless given), MS milliseconds apart (1000),\n"
    "  and prints what it learnt.\n"
    "  --help, --version\n"
    "exit status: 0 every read succeeded, 1 the port or a read failed, 2 usage error\n";

// The values start above the range of a character, so a long option's code cannot be mistaken for
// a short option's letter.
enum Option { kPort = 0x100, kPolls, kInterval };

const tool::CommandLine kLine = {"lptquery",
                                 kUsage,
                                 {{"port", required_argument, nullptr, kPort},
                                  {"polls", required_argument, nullptr, kPolls},
                                  {"interval", required_argument, nullptr, kInterval}},
                                 ""};

int query(int argc, char** argv) {
    std::string port = "LPT1";
    long polls = 1;
    long interval = 1000;
    for (;;) {
        const tool::Parsed parsed = tool::next_option(kLine, argc, argv);
        if (parsed.next == tool::Next::exit_now) {
            return parsed.code;
        }
        if (parsed.next == tool::Next::done) {
            break;
        }
        if (parsed.code == kPort) {
            port = parsed.value;
        } else if (parsed.code == kPolls && !tool::parse_number(parsed.value, 1, 1000000, polls)) {
            return tool::usage_error(kLine, std::string("--polls ") + parsed.value,
                                     "needs a number of 1 or more");
        } else if (parsed.code == kInterval &&
                   !tool::parse_number(parsed.value, 0, 86400000, interval)) {
            return tool::usage_error(kLine, std::string("--interval ") + parsed.value,
                                     "needs milliseconds, 0 or more");
        }
    }
    // optind is the index of the first argument that is no option; one left over is a usage error.
    if (optind < argc) {
        return tool::usage_error(kLine, argv[optind], "is no option");
    }

    ParallelChannel& channel = ServiceParallelChannel();
    PrinterStatus record;
    ResetPrinterStatus(record);
    int failures = 0;
    for (long poll = 1; poll <= polls; ++poll) {
        // The pause falls between polls, not before the first or after the last: 3 polls at 1000
        // ms sleep twice.
        if (poll > 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(interval));
        }
        // The port is opened and closed within each poll, so it is not held during the pause.
        if (ParallelOpen(channel, port.c_str()) == 0) {
            return tool::failure("lptquery", port, "cannot open the port");
        }
        int calls = 0;
        // The last argument is 1 in every poll, so each status read is a full one. The service
        // passes needFullStatus instead, which a good read sets to 0.
        int answer = Retry([&] { return ParallelStatusRead(channel, record, 1); }, calls);
        std::printf("poll %ld: status read %s after %d call(s)\n", poll, AnswerName(answer), calls);
        // The comparison adds 0 or 1. The information read runs only after a good status read, so
        // a poll adds at most one failure.
        failures += answer != kParallelReadOk;
        if (answer == kParallelReadOk) {
            answer = Retry([&] { return ParallelInfoRead(channel, record); }, calls);
            std::printf("poll %ld: information read %s after %d call(s)\n", poll,
                        AnswerName(answer), calls);
            failures += answer != kParallelReadOk;
            const ParallelConversation& talk = ParallelCurrent(channel);
            ParallelMakerCopy(talk, record.maker, sizeof record.maker);
            // The description is read only when the model read succeeds; otherwise the record
            // keeps the one it had.
            if (ParallelModelRead(talk, record.modelName, sizeof record.modelName,
                                  record.modelClass) != 0) {
                ParallelDescriptionRead(talk, record.description, sizeof record.description);
            }
        }
        // Runs after a failed read too, and then shows whatever the record holds.
        Print(record);
        ParallelClose(channel);
    }
    // One failed read among many polls is enough for the failure status.
    return failures == 0 ? tool::kSuccess : tool::kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    return platform::finish_standard_output("lptquery", query(argc, argv));
}
