// A deliverable DLL mapped by the system loader without its entry point or
// imports, so that a test can read its export table and connect it to a
// stand-in for the thunk services before starting it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

namespace win32test {

// Ordinal -> exported name (empty for an export by ordinal only).
using ExportTable = std::map<uint16_t, std::string>;

// The stand-in for KERNEL32's ThunkConnect32 that a started image calls.
using ThunkConnectFn = BOOL(WINAPI*)(const void*, const char*, const char*, const char*, HINSTANCE,
                                     DWORD);

class DllImage {
public:
    // Maps `path` (beside the test program) without resolving or starting it.
    explicit DllImage(const std::string& path);
    ~DllImage();
    DllImage(const DllImage&) = delete;
    DllImage& operator=(const DllImage&) = delete;

    HMODULE module() const { return module_; }
    ExportTable exports() const;
    // Fills the import table from the system's DLLs, with ThunkConnect32
    // bound to `connect`; false when an import cannot be found.
    bool bind_imports(ThunkConnectFn connect);
    // Calls the image's entry point as the loader would.
    BOOL start(DWORD reason);
    const void* find(const char* name) const;

private:
    template <class T>
    T* at(DWORD rva) const {
        return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(module_) + rva);
    }
    const IMAGE_NT_HEADERS* headers() const;

    HMODULE module_ = nullptr;
};

// The build folder's bin/, where the DLLs and the test programs are.
std::string program_folder();

}  // namespace win32test
