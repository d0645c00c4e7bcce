// Library entry: process attach and detach connect and disconnect the thunk.
#include <dlfcn.h>

#include <cstdint>

#include "dibops/thunk16/thunk_table.h"
#include "platform/thunk/thunk_connect.h"

namespace {

// The module's load address stands for its instance handle.
uint32_t instance() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&instance), &info) == 0) {
        return 0;
    }
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info.dli_fbase));
}

// A loader here cannot be refused from a constructor, so a failed
// connection leaves the library loaded but unconnected.
__attribute__((constructor)) void process_attach() {
    DmmThunkConnect(instance(), thunk::kProcessAttach);
}

__attribute__((destructor)) void process_detach() {
    DmmThunkConnect(instance(), thunk::kProcessDetach);
}

}  // namespace
