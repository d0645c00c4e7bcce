// Picking and calling the model data library of a printer.
#include "service/printer/models/model_library.h"

#include <cstring>
#include <string_view>

#include "platform/win32.h"

namespace {

// The Win32 path buffer the file name is copied into before loading.
constexpr size_t kFileNameBuffer = 80;

bool rule_matches(size_t rule, const ModelLibraryFiles& files, std::string_view description,
                  uint8_t modelClass) {
    for (const std::string& text : files.descriptions) {
        if (!text.empty() && text == description) {
            return true;
        }
    }
    const ModelRuleClasses& classes = kModelRuleClasses[rule];
    for (size_t i = 0; i < classes.count; ++i) {
        if (classes.classes[i] == modelClass) {
            return true;
        }
    }
    return false;
}

}  // namespace

int SelectModelLibrary(const ModelLibraryTable& libraries, const PrinterStatus& record) {
    const std::string_view description(record.description,
                                       strnlen(record.description, sizeof record.description));
    for (size_t rule = 0; rule < libraries.size(); ++rule) {
        if (rule_matches(rule, libraries[rule], description, record.modelClass)) {
            return static_cast<int>(rule);
        }
    }
    return -1;
}

int32_t StatusTextFromLibrary(const PrinterStatus& record, char* buffer, uint32_t size) {
    const ModelLibraryTable& libraries = ModelLibraries();
    const int rule = SelectModelLibrary(libraries, record);
    if (rule < 0) {
        return 0;
    }
    const std::string& fileName = libraries[static_cast<size_t>(rule)].fileName;
    // A name that does not fit the buffer names no library that can be loaded.
    if (fileName.empty() || fileName.size() >= kFileNameBuffer) {
        return 0;
    }
    char name[kFileNameBuffer] = {};
    std::memcpy(name, fileName.data(), fileName.size());
    const HMODULE library = LoadLibraryA(name);
    if (library == 0) {
        return 0;
    }
    FARPROC proc = GetProcAddress(library, kWdxEntryPoint);
    if (proc == nullptr) {
        FreeLibrary(library);
        return 0;
    }
    // Through the generic function type, which converts to any other.
    const auto entry = reinterpret_cast<WdxGetSimpleStringProc>(reinterpret_cast<void (*)()>(proc));
    const int32_t answer = entry(&record, buffer, size);
    FreeLibrary(library);
    return answer;
}
