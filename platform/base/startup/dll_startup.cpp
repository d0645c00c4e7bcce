// The loader's part in a deliverable library: loading and unloading the
// shared object reach its DllMain as process attach and detach.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

#include "platform/base/dll_main.h"

namespace {

// The module's load address stands for its instance handle, as it does on
// Windows; only its low 32 bits fit the handle type.
HINSTANCE module_instance(const char** path) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&module_instance), &info) == 0) {
        *path = "library";
        return 0;
    }
    *path = info.dli_fname;
    return static_cast<HINSTANCE>(reinterpret_cast<uintptr_t>(info.dli_fbase));
}

// dlopen cannot be made to fail from here: a library that refuses its
// attach stays loaded, and the refusal is reported.
__attribute__((constructor)) void process_attach() {
    const char* path = nullptr;
    const HINSTANCE instance = module_instance(&path);
    if (DllMain(instance, DLL_PROCESS_ATTACH, nullptr) == FALSE) {
        std::fprintf(stderr, "%s: DllMain refused the process attach\n", path);
    }
}

__attribute__((destructor)) void process_detach() {
    const char* path = nullptr;
    DllMain(module_instance(&path), DLL_PROCESS_DETACH, nullptr);
}

}  // namespace
