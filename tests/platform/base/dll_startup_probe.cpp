// A module built as the deliverables are, whose DllMain appends each
// notification to the file KSV_PROBE_LOG names ("reason instance" lines)
// and refuses the attach when KSV_PROBE_REFUSE is set.
#include <cstdio>
#include <cstdlib>

#include "platform/base/dll_main.h"

// A symbol the test finds the module's load address by.
extern "C" {
__attribute__((visibility("default"))) int dll_startup_probe_marker = 1;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (const char* path = std::getenv("KSV_PROBE_LOG")) {
        if (std::FILE* log = std::fopen(path, "a")) {
            std::fprintf(log, "%u %u\n", reason, instance);
            std::fclose(log);
        }
    }
    return std::getenv("KSV_PROBE_REFUSE") != nullptr && reason == DLL_PROCESS_ATTACH ? FALSE
                                                                                      : TRUE;
}
