// Loading lptbidi's six operations into the ordinal table.
#include "service/printer/parallel/parallel_imports.h"

#include <string>

#include "platform/win32.h"

namespace {

constexpr char kLibraryFile[] = "LPTBIDI.DLL";

bool Load(LptBidiImports& imports) {
    HMODULE module = LoadLibraryA(kLibraryFile);
    if (module == 0) {
        return false;
    }
    for (const LptBidiExport& entry : kLptBidiExports) {
        FARPROC proc = GetProcAddress(module, std::string(entry.name).c_str());
        if (proc == nullptr) {
            FreeLibrary(module);
            return false;
        }
        imports.byOrdinal[entry.ordinal] = reinterpret_cast<LptBidiEntry>(proc);
    }
    return true;
}

}  // namespace

const LptBidiImports* LptBidiImportTable() {
    static LptBidiImports imports;
    static bool loaded = false;
    if (!loaded) {
        loaded = Load(imports);
    }
    return loaded ? &imports : nullptr;
}
