// The flat-thunk table through which rastenc16 calls rastenc32, and the
// names the entry point connects it under.
#pragma once

#include <cstdint>

namespace thunk {

// One function reachable from the 16-bit side.
struct ThunkEntry {
    const char* exportName;  // undecorated; exported as _name@argumentBytes
    uint16_t ordinal;
    uint16_t thunkIndex;    // place in the table the 16-bit partner calls through
    uint8_t argumentBytes;  // 32-bit arguments removed by the function
    uint8_t bytes16;        // 16-bit arguments removed on return to the caller
    uint8_t farPointers;    // pointers mapped per call and released together
};

inline constexpr unsigned kRastencThunkCount = 10;

struct RastencThunkData {
    ThunkEntry entries[kRastencThunkCount];  // in thunk-index order
};

// Names the entry hands to the connection service.
inline constexpr const char* kRastencThunk16Name = "thk_ThunkData16";
inline constexpr const char* kRastencModule16 = "rastenc16.dll";
inline constexpr const char* kRastencModule32 = "rastenc32.dll";

}  // namespace thunk

// The 32-bit half of the thunk data, connected at every entry notification.
extern "C" const thunk::RastencThunkData thk_ThunkData32;
