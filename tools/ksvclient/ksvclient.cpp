// The exported C entry points of libksvclient. Security attributes are not
// used by the service's objects (they are private to the user anyway).
#include "tools/ksvclient/ksvclient.h"

#include "tools/ksvclient/bridge.h"
#include "tools/ksvclient/export.h"

extern "C" {

// Gives C programs Win32-style calls by passing them to the functions of namespace ksvclient,
// which reach the platform layer. C linkage keeps the names unmangled, and the handle and message
// types are plain 32-bit integers that pass through without casts. No state is kept here. Only
// VirtualQuery does work of its own: it checks its arguments and rebuilds the record.
KSV_EXPORT HWND FindWindowA(const char* className, const char* windowName) {
    return ksvclient::find_window(className, windowName);
}

KSV_EXPORT LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ksvclient::send_message(window, message, wParam, lParam);
}

KSV_EXPORT HANDLE CreateFileMappingA(HANDLE file, void*, DWORD protect, DWORD sizeHigh,
                                     DWORD sizeLow, const char* name) {
    return ksvclient::create_mapping(file, protect, sizeHigh, sizeLow, name);
}

KSV_EXPORT void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                               DWORD bytes) {
    return ksvclient::map_view(mapping, access, offsetHigh, offsetLow, bytes);
}

KSV_EXPORT BOOL UnmapViewOfFile(const void* view) {
    return ksvclient::unmap_view(view);
}

KSV_EXPORT size_t VirtualQuery(const void* address, MEMORY_BASIC_INFORMATION* info, size_t length) {
    // A length above the record size is accepted, but the answer is still the record size, which
    // ClientMapping compares with its own sizeof.
    if (info == nullptr || length < sizeof *info) {
        return 0;
    }
    // A separate record carries the answer, because the platform and this library each declare a
    // MEMORY_BASIC_INFORMATION. info is written only after the query has succeeded.
    ksvclient::ViewRegion region;
    if (!ksvclient::query_view(address, region)) {
        return 0;
    }
    *info = MEMORY_BASIC_INFORMATION{region.base,  region.allocationBase, region.allocationProtect,
                                     region.bytes, region.state,          region.protect,
                                     region.type};
    return sizeof *info;
}

KSV_EXPORT BOOL CloseHandle(HANDLE handle) {
    return ksvclient::close_handle(handle);
}

KSV_EXPORT HANDLE OpenEventA(DWORD access, BOOL inheritHandle, const char* name) {
    return ksvclient::open_event(access, inheritHandle, name);
}

KSV_EXPORT DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    return ksvclient::wait_for(object, milliseconds);
}
}
