// File mappings on the paging file, named ones shared by every process of
// the user, and views of them. A view knows its size (view_size), so code
// that is handed a mapping can stay inside it.
#pragma once

#include <cstddef>

#include "platform/base/win32_types.h"
#include "platform/kernel/handle.h"

inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;

inline constexpr DWORD FILE_MAP_COPY = 0x0001;
inline constexpr DWORD FILE_MAP_WRITE = 0x0002;
inline constexpr DWORD FILE_MAP_READ = 0x0004;
inline constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// Only file == INVALID_HANDLE_VALUE (the paging file) is supported; the
// mapping is zero-filled. An existing named mapping is opened instead (last
// error ERROR_ALREADY_EXISTS, its own size kept). 0 on failure.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
// 0 with ERROR_FILE_NOT_FOUND when no mapping has that name.
HANDLE OpenFileMappingA(DWORD access, BOOL inheritHandle, LPCSTR name);
// A view from the offset; bytes 0 maps to the end. Null on failure. The view
// keeps the mapping alive after its handle is closed.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, DWORD bytes);
BOOL UnmapViewOfFile(LPCVOID view);

namespace platform {

// Size in bytes of the view that starts at `view`, 0 when none does.
size_t view_size(LPCVOID view);

}  // namespace platform
