// Reading and starting a DLL image mapped without its imports.
#include "tests/win32/dll_image.h"

#include <cstring>

namespace win32test {

DllImage::DllImage(const std::string& path)
    : module_(LoadLibraryExA(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES)) {}

DllImage::~DllImage() {
    if (module_ != nullptr) {
        FreeLibrary(module_);
    }
}

const IMAGE_NT_HEADERS* DllImage::headers() const {
    const auto* dos = at<const IMAGE_DOS_HEADER>(0);
    return at<const IMAGE_NT_HEADERS>(static_cast<DWORD>(dos->e_lfanew));
}

ExportTable DllImage::exports() const {
    ExportTable table;
    const IMAGE_DATA_DIRECTORY& entry =
        headers()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (entry.VirtualAddress == 0) {
        return table;
    }
    const auto* dir = at<const IMAGE_EXPORT_DIRECTORY>(entry.VirtualAddress);
    const auto* functions = at<const DWORD>(dir->AddressOfFunctions);
    for (DWORD i = 0; i < dir->NumberOfFunctions; ++i) {
        if (functions[i] != 0) {
            table[static_cast<uint16_t>(dir->Base + i)] = "";
        }
    }
    const auto* names = at<const DWORD>(dir->AddressOfNames);
    const auto* ordinals = at<const WORD>(dir->AddressOfNameOrdinals);
    for (DWORD i = 0; i < dir->NumberOfNames; ++i) {
        table[static_cast<uint16_t>(dir->Base + ordinals[i])] = at<const char>(names[i]);
    }
    return table;
}

bool DllImage::bind_imports(ThunkConnectFn connect) {
    const IMAGE_DATA_DIRECTORY& entry =
        headers()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* desc = at<IMAGE_IMPORT_DESCRIPTOR>(entry.VirtualAddress); desc->Name != 0; ++desc) {
        const char* dll = at<const char>(desc->Name);
        HMODULE from = LoadLibraryA(dll);
        if (from == nullptr) {
            return false;
        }
        const bool kernel = lstrcmpiA(dll, "KERNEL32.dll") == 0;
        auto* lookup = at<IMAGE_THUNK_DATA>(desc->OriginalFirstThunk != 0 ? desc->OriginalFirstThunk
                                                                          : desc->FirstThunk);
        auto* slot = at<IMAGE_THUNK_DATA>(desc->FirstThunk);
        for (; lookup->u1.AddressOfData != 0; ++lookup, ++slot) {
            FARPROC target = nullptr;
            if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)) {
                target = GetProcAddress(
                    from, MAKEINTRESOURCEA(static_cast<WORD>(IMAGE_ORDINAL(lookup->u1.Ordinal))));
            } else {
                const char* name = reinterpret_cast<const char*>(
                    at<IMAGE_IMPORT_BY_NAME>(static_cast<DWORD>(lookup->u1.AddressOfData))->Name);
                target = kernel && std::strcmp(name, "ThunkConnect32") == 0
                             ? reinterpret_cast<FARPROC>(reinterpret_cast<uintptr_t>(connect))
                             : GetProcAddress(from, name);
            }
            if (target == nullptr) {
                return false;
            }
            DWORD old = 0;
            VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
            slot->u1.Function = reinterpret_cast<uintptr_t>(target);
            VirtualProtect(slot, sizeof *slot, old, &old);
        }
    }
    return true;
}

BOOL DllImage::start(DWORD reason) {
    using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
    const auto entry = reinterpret_cast<Entry>(
        reinterpret_cast<uintptr_t>(at<void>(headers()->OptionalHeader.AddressOfEntryPoint)));
    return entry(reinterpret_cast<HINSTANCE>(module_), reason, nullptr);
}

const void* DllImage::find(const char* name) const {
    return reinterpret_cast<const void*>(GetProcAddress(module_, name));
}

std::string program_folder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

}  // namespace win32test
