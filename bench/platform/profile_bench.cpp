// GetProfileStringA over WIN.INI files of 4 KB to 50 MB, as the service asks
// for the default printer on each manual request: a file that has not
// changed for a while (its parse reused) and one just written (read again
// on every call).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/profile.h"

namespace {

struct Drive {
    Drive() {
        char base[] = "/tmp/ksvprofileXXXXXX";
        root = mkdtemp(base);
        std::filesystem::create_directories(root + "/WINDOWS");
        setenv("KSVMGR_DRIVE_C", root.c_str(), 1);
    }
    ~Drive() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string winIni() const { return root + "/WINDOWS/WIN.INI"; }
    std::string root;
};

Drive& drive() {
    static Drive d;
    return d;
}

// A WIN.INI of about `bytes` with [windows] device= at its end.
void write_win_ini(size_t bytes, bool settled) {
    std::string text = "[fonts]\n";
    while (text.size() + 64 < bytes) {
        text += "Font number " + std::to_string(text.size()) + " (TrueType)=FONT.TTF\n";
    }
    text += "[windows]\ndevice=Color Laser,TAVDRV,LPT1:\n";
    std::ofstream(drive().winIni(), std::ios::binary) << text;
    if (settled) {
        const timespec times[2] = {{0, UTIME_OMIT}, {946684800, 0}};
        utimensat(AT_FDCWD, drive().winIni().c_str(), times, 0);
    }
}

void BM_ProfileRead(benchmark::State& state) {
    write_win_ini(static_cast<size_t>(state.range(0)), state.range(1) != 0);
    char value[260];
    for (auto _ : state) {
        GetProfileStringA("windows", "device", "", value, sizeof value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ProfileRead)
    ->ArgNames({"bytes", "settled"})
    ->Args({4 << 10, 1})
    ->Args({64 << 10, 1})
    ->Args({50 << 20, 1})
    ->Args({4 << 10, 0})
    ->Args({64 << 10, 0})
    ->Args({50 << 20, 0});

}  // namespace

BENCHMARK_MAIN();
