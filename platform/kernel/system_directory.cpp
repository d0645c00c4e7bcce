// The Windows system directory and its host folder.
#include "platform/kernel/system_directory.h"

#include <cstring>

#include "platform/base/paths.h"

namespace {

// Answers a fixed directory path, and creates its host folder only on a call whose buffer can hold
// the path.
constexpr char kSystemDirectory[] = "C:\\WINDOWS\\SYSTEM";

}  // namespace

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
    constexpr UINT length = sizeof kSystemDirectory - 1;
    // The path has 17 characters: size 17 answers 18 and writes nothing, size 18 succeeds and
    // answers 17.
    if (buffer == nullptr || size <= length) {
        return length + 1;
    }
    platform::make_dirs(platform::host_path(kSystemDirectory));
    std::memcpy(buffer, kSystemDirectory, sizeof kSystemDirectory);
    return length;
}
