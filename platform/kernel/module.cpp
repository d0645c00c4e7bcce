// Run-time libraries on dlopen, dlsym and dlclose.
#include "platform/kernel/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "platform/base/paths.h"
#include "platform/kernel/last_error.h"

namespace {

// Runs the Win32 library calls on the host's dynamic loader. LoadLibraryA turns the Windows name
// into a shared object name, picks where to look and enters the dlopen result in the handle table
// as a Module, which the other calls look up. The library is closed when the last reference to its
// Module goes, normally through FreeLibrary. Addresses from GetProcAddress hold no such reference,
// so they must not be used once the library is unloaded.
struct Module : platform::Object {
    explicit Module(void* h) : Object(platform::ObjectKind::Module), library(h) {}
    ~Module() override { dlclose(library); }
    void* const library;
};

// RTLD_NOW makes unresolved functions fail the load instead of a later call; RTLD_LOCAL keeps the
// symbols from serving libraries loaded afterwards.
void* open_library(const std::string& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

std::string program_file() {
    char buffer[4096];
    // readlink adds no NUL, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

}  // namespace

namespace platform {

// "Bin\Sound.DLL" becomes "libsound.so". A null name, or one ending in a slash, gives an empty
// string.
std::string shared_object_name(const char* windowsName) {
    std::string name = windowsName != nullptr ? windowsName : "";
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    constexpr std::string_view kDll = ".dll";
    if (name.size() > kDll.size() && name.ends_with(kDll)) {
        name.resize(name.size() - kDll.size());
    }
    return name.empty() ? std::string() : "lib" + name + ".so";
}

std::string executable_dir() {
    const std::string path = program_file();
    if (path.empty()) {
        return ".";
    }
    const size_t slash = path.find_last_of('/');
    // A program in the root folder would otherwise yield an empty path.
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace platform

HMODULE LoadLibraryA(LPCSTR fileName) {
    if (platform::should_fail(platform::Fault::Library)) {
        return 0;
    }
    const std::string object = platform::shared_object_name(fileName);
    // Also catches a null fileName, which must not reach the std::string constructor below.
    if (object.empty()) {
        return 0;
    }
    const std::string name(fileName);
    const size_t slash = name.find_last_of("\\/");
    void* library = nullptr;
    if (slash != std::string::npos) {
        library = open_library(platform::host_path(name.substr(0, slash).c_str()) + "/" + object);
    } else {
        // Without a folder the program's own directory comes first, then the loader's usual search
        // path.
        library = open_library(platform::executable_dir() + "/" + object);
        if (library == nullptr) {
            library = open_library(object);
        }
    }
    if (library == nullptr) {
        return 0;
    }
    return platform::add_handle(std::make_shared<Module>(library));
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    auto found = platform::find_handle_as<Module>(module, platform::ObjectKind::Module);
    // Win32 passes ordinals as values below 0x10000. They are not pointers and dlsym cannot look
    // them up; null is caught as well.
    if (!found || reinterpret_cast<uintptr_t>(procName) < 0x10000) {
        return nullptr;
    }
    void* symbol = dlsym(found->library, procName);
    FARPROC proc = nullptr;
    static_assert(sizeof proc == sizeof symbol);
    // Copies the bits because C++ does not guarantee a cast from an object pointer to a function
    // pointer. A missing symbol stays null.
    std::memcpy(&proc, &symbol, sizeof proc);
    return proc;
}

BOOL FreeLibrary(HMODULE module) {
    return platform::remove_handle(module, platform::ObjectKind::Module) ? TRUE : FALSE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    std::string path;
    if (module == 0) {
        path = program_file();
    } else if (auto found =
                   platform::find_handle_as<Module>(module, platform::ObjectKind::Module)) {
        link_map* map = nullptr;
        if (dlinfo(found->library, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr &&
            map->l_name != nullptr) {
            path = map->l_name;
        }
    }
    if (path.empty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A path of 20 characters needs size 21. With size 20 the caller gets 19 characters, a NUL and
    // the answer 20; an answer equal to `size` thus means the path was cut.
    if (path.size() >= size) {
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path.data(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}
