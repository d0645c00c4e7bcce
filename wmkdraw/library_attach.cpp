// Load and unload notifications of the shared library: the flat-thunk
// connection that a Windows entry point makes on attach and detach.
#include "platform/thunk/thunk_connect.h"
#include "wmkdraw/thunk16/wmkdraw_entry.h"

namespace {

// No instance handle exists for a shared object on this host.
inline constexpr HINSTANCE kNoInstance = 0;

__attribute__((constructor)) void attach() {
    thunk::wmkdraw_entry(kNoInstance, thunk::kProcessAttach);
}

__attribute__((destructor)) void detach() {
    thunk::wmkdraw_entry(kNoInstance, thunk::kProcessDetach);
}

}  // namespace
