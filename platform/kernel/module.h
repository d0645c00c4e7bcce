// Libraries loaded at run time: LoadLibraryA, GetProcAddress, FreeLibrary.
//
// A Windows library file name maps to a shared object: the directory part is
// dropped, the name is lower-cased, a trailing ".dll" is removed and the rest
// becomes "lib<rest>.so", so "WDXC7.DLL" is "libwdxc7.so". The object is
// looked for beside the running program first, then where the dynamic linker
// looks by default; the working directory is never searched. A name with a
// directory (a Windows path) is looked for in that directory only.
#pragma once

#include <string>

#include "platform/base/win32_types.h"

// Any exported function, to be cast to its real type by the caller.
using FARPROC = void (*)();

// A new module handle for each successful load (the library itself is shared
// and reference counted); 0 when it cannot be found or loaded.
HMODULE LoadLibraryA(LPCSTR fileName);

// The exported function of that name, or null. Ordinals (a "name" below
// 0x10000) are not served by shared objects and give null.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// Releases one load; FALSE when the handle names no module.
BOOL FreeLibrary(HMODULE module);

// The file of the running program (module 0) or of a loaded library, as the
// host names it, into `fileName`. Answers the characters written without
// the NUL. A longer name is cut to size - 1 characters and answers `size`
// with ERROR_INSUFFICIENT_BUFFER; 0 with ERROR_INVALID_HANDLE for a handle
// that names no module.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

namespace platform {

// The shared object file name for a Windows library file name ("" when the
// name is empty).
std::string shared_object_name(const char* windowsName);

// Folder of the running program, without a trailing slash.
std::string executable_dir();

}  // namespace platform
