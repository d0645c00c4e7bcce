// File mappings on the paging file, named ones shared by every process of
// the user, and views of them. A view knows its size (VirtualQuery), so code
// that is handed a mapping can stay inside it.
#pragma once

#include <cstddef>

#include "platform/base/win32_types.h"
#include "platform/kernel/handle.h"

inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;
inline constexpr DWORD PAGE_WRITECOPY = 0x08;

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

inline constexpr DWORD MEM_COMMIT = 0x1000;
inline constexpr DWORD MEM_MAPPED = 0x40000;

using SIZE_T = size_t;

// What VirtualQuery tells of the region of an address.
struct MEMORY_BASIC_INFORMATION {
    LPVOID BaseAddress;     // start of the region the address lies in
    LPVOID AllocationBase;  // start of the view
    DWORD AllocationProtect;
    SIZE_T RegionSize;  // bytes from BaseAddress to the end of the view
    DWORD State;
    DWORD Protect;
    DWORD Type;
};
using PMEMORY_BASIC_INFORMATION = MEMORY_BASIC_INFORMATION*;

// For an address inside a mapped view: fills `info` (the region runs from
// the address's page, or the view's start when that is later, to the end of
// the view; committed, mapped, and PAGE_READONLY, PAGE_READWRITE or
// PAGE_WRITECOPY as the view was mapped) and answers sizeof(MEMORY_BASIC_INFORMATION). The region
// ends with the view's last byte, where Windows rounds it up to a whole page. Other addresses, and
// a `length` too small for the record, answer 0 with ERROR_INVALID_PARAMETER.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length);
