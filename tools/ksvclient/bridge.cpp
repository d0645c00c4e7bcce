// Forwarding to the platform layer.
#include "tools/ksvclient/bridge.h"

#include "platform/kernel/events.h"
#include "platform/kernel/handle.h"
#include "platform/kernel/mapping.h"
#include "platform/user/message.h"
#include "platform/user/window.h"

namespace ksvclient {

// Passes arguments on to the platform functions of the global namespace, which the leading ::
// selects, and, except for the view query, returns their answers unchanged. Nothing is kept here
// between calls, so handles and views remain the caller's to close and unmap. The view query
// copies the platform's record into one declared without platform types.
uint32_t find_window(const char* className, const char* windowName) {
    return ::FindWindowA(className, windowName);
}

int32_t send_message(uint32_t window, uint32_t message, uint32_t wParam, int32_t lParam) {
    return ::SendMessageA(window, message, wParam, lParam);
}

uint32_t create_mapping(uint32_t file, uint32_t protect, uint32_t sizeHigh, uint32_t sizeLow,
                        const char* name) {
    return ::CreateFileMappingA(file, nullptr, protect, sizeHigh, sizeLow, name);
}

void* map_view(uint32_t mapping, uint32_t access, uint32_t offsetHigh, uint32_t offsetLow,
               uint32_t bytes) {
    return ::MapViewOfFile(mapping, access, offsetHigh, offsetLow, bytes);
}

int32_t unmap_view(const void* view) {
    return ::UnmapViewOfFile(view);
}

bool query_view(const void* address, ViewRegion& region) {
    MEMORY_BASIC_INFORMATION info;
    // Success is the full record size; with any other answer region is left as the caller had it.
    if (::VirtualQuery(address, &info, sizeof info) != sizeof info) {
        return false;
    }
    // The values are placed by position, so their order must stay that of the fields of
    // ViewRegion.
    region = ViewRegion{info.BaseAddress, info.AllocationBase, info.AllocationProtect,
                        info.RegionSize,  info.State,          info.Protect,
                        info.Type};
    return true;
}

int32_t close_handle(uint32_t handle) {
    return ::CloseHandle(handle);
}

uint32_t open_event(uint32_t access, int32_t inheritHandle, const char* name) {
    return ::OpenEventA(access, inheritHandle, name);
}

uint32_t wait_for(uint32_t object, uint32_t milliseconds) {
    return ::WaitForSingleObject(object, milliseconds);
}

}  // namespace ksvclient
