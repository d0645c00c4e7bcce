// Recording stand-in for the flat-thunk connection service.
#include "platform/thunk/thunk_connect.h"

#include <mutex>

namespace {

std::mutex lock;
platform::ThunkConnectCall last{};

}  // namespace

int32_t ThunkConnect32(const void* thunkData32, const char* thunkData16Name, const char* module16,
                       const char* module32, uint32_t instance, uint32_t reason) {
    std::lock_guard guard(lock);
    last = {thunkData32, thunkData16Name, module16, module32, instance, reason};
    return 1;
}

namespace platform {

ThunkConnectCall last_thunk_connect() {
    std::lock_guard guard(lock);
    return last;
}

}  // namespace platform
