// System cursors as fixed handles.
#include "platform/user/cursor.h"

namespace {

// Stock handles sit above the handle table's range so that they never name
// another object.
constexpr HCURSOR kSystemCursorBase = 0xFFFF0000u;
constexpr uintptr_t kFirstSystemCursor = 32512;  // IDC_ARROW
constexpr uintptr_t kLastSystemCursor = 32651;   // IDC_HELP

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    const auto id = reinterpret_cast<uintptr_t>(name);
    if (instance != 0 || id < kFirstSystemCursor || id > kLastSystemCursor) {
        return 0;
    }
    return kSystemCursorBase + static_cast<HCURSOR>(id);
}
