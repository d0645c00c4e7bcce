// The platform calls behind the library's C entry points (a separate unit,
// since the C names would clash with the platform's declarations).
#pragma once

#include <cstddef>
#include <cstdint>

namespace ksvclient {

uint32_t find_window(const char* className, const char* windowName);
int32_t send_message(uint32_t window, uint32_t message, uint32_t wParam, int32_t lParam);
uint32_t create_mapping(uint32_t file, uint32_t protect, uint32_t sizeHigh, uint32_t sizeLow,
                        const char* name);
void* map_view(uint32_t mapping, uint32_t access, uint32_t offsetHigh, uint32_t offsetLow,
               uint32_t bytes);
int32_t unmap_view(const void* view);

// What the layer's VirtualQuery tells of a view, in native types.
struct ViewRegion {
    void* base;
    void* allocationBase;
    uint32_t allocationProtect;
    size_t bytes;
    uint32_t state;
    uint32_t protect;
    uint32_t type;
};
bool query_view(const void* address, ViewRegion& region);
int32_t close_handle(uint32_t handle);
uint32_t open_event(uint32_t access, int32_t inheritHandle, const char* name);
uint32_t wait_for(uint32_t object, uint32_t milliseconds);

}  // namespace ksvclient
