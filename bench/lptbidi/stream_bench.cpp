// lptbidi's two simulator streams compared on an open channel, on a
// Unix-domain socket and on loopback TCP, against a real printersim
// process: a request without payload (the port condition) and one with
// (a read of the printer's status report), each with its reply.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "lptbidi/lptbidi.h"
#include "lptbidi/sim_protocol.h"
#include "tests/lptbidi/sim_process.h"

namespace {

enum class Request { Condition, Read };

bool Ask(Request request, uint32_t channel) {
    if (request == Request::Condition) {
        return LptBidiCondition() == lptsim::kConditionReady;
    }
    char buffer[64];
    uint32_t count = 0;
    return LptBidiRead(channel, buffer, sizeof buffer, &count) != 0 && count != 0;
}

void BM_Request(benchmark::State& state, SimStreamKind kind, Request request) {
    // printersim is in the bin/ folder beside this program's bench/.
    const std::string build =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
    setenv("KSV_BUILD_DIR", build.c_str(), 0);
    SimPrinter printer(kind);
    if (!printer.Start()) {
        state.SkipWithError("printersim did not start");
        return;
    }
    const uint32_t channel = LptBidiOpen(0, 0, "LPT1");
    if (channel == 0) {
        state.SkipWithError("LPT1 did not open");
        return;
    }
    for (auto _ : state) {
        if (!Ask(request, channel)) {
            state.SkipWithError("the printer stopped answering");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    LptBidiClose(channel);
}

BENCHMARK_CAPTURE(BM_Request, condition_unix_socket, SimStreamKind::Unix, Request::Condition)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Request, condition_loopback_tcp, SimStreamKind::Tcp, Request::Condition)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Request, read_unix_socket, SimStreamKind::Unix, Request::Read)->UseRealTime();
BENCHMARK_CAPTURE(BM_Request, read_loopback_tcp, SimStreamKind::Tcp, Request::Read)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
