// The flat-thunk connection each library's entry point makes with its
// 16-bit partner. On this build there is no 16-bit side: the connection is
// recorded (so tests can check what an entry asked for) and always succeeds.
#pragma once

#include <cstdint>

// Connects the 32-bit thunk data with the 16-bit partner's; non-zero on
// success. Here it records the call and answers 1.
int32_t ThunkConnect32(const void* thunkData32, const char* thunkData16Name, const char* module16,
                       const char* module32, uint32_t instance, uint32_t reason);

namespace platform {

struct ThunkConnectCall {
    const void* thunkData32;
    const char* thunkData16Name;
    const char* module16;
    const char* module32;
    uint32_t instance;
    uint32_t reason;
};

// The arguments of the most recent ThunkConnect32 call in this module.
ThunkConnectCall last_thunk_connect();

}  // namespace platform
