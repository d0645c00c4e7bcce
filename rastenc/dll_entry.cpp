// Library entry of rastenc32: the loader's attach and detach notifications
// become entry calls that connect the thunk data.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

#include "platform/thunk/thunk_connect.h"
#include "rastenc/thunk16/rastenc_thunk.h"

namespace {

// The module's load address stands for its instance handle, as on the
// original platform; only its low 32 bits fit the handle type.
HINSTANCE module_instance() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&thk_ThunkData32), &info) == 0) {
        return 0;
    }
    return static_cast<HINSTANCE>(reinterpret_cast<uintptr_t>(info.dli_fbase));
}

// The loader here cannot be told to refuse the load, so a failed connection
// at attach is reported instead.
__attribute__((constructor)) void process_attach() {
    if (rastenc_entry(module_instance(), thunk::kProcessAttach) == FALSE) {
        std::fputs("rastenc32: thunk connection failed\n", stderr);
    }
}

__attribute__((destructor)) void process_detach() {
    rastenc_entry(module_instance(), thunk::kProcessDetach);
}

}  // namespace
