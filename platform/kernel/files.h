// Files named by Windows paths: CreateFileA, ReadFile, WriteFile,
// SetFilePointer, DeleteFileA. Handles close with CloseHandle (handle.h).
#pragma once

#include "platform/base/win32_types.h"
#include "platform/kernel/handle.h"

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;

inline constexpr DWORD FILE_SHARE_READ = 0x00000001u;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002u;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080u;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_NEGATIVE_SEEK = 131;

struct OVERLAPPED;

// Opens or creates the host file of a Windows path (platform::host_path).
// Sharing modes are not enforced on this host; new files get mode 0644 less
// the umask. Security attributes, flags and the template are not used.
// Folders are not files here. INVALID_HANDLE_VALUE with the last-error code
// on failure (ERROR_FILE_NOT_FOUND, ERROR_FILE_EXISTS for CREATE_NEW,
// ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER).
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// Removes the host file of a Windows path (a link itself, not its target).
// FALSE with ERROR_FILE_NOT_FOUND or ERROR_ACCESS_DENIED (also for a folder).
BOOL DeleteFileA(LPCSTR fileName);

// Reads up to `bytes` at the file pointer; *bytesRead is 0 at the end of the
// file. FALSE on a bad handle or a read error (*bytesRead then 0).
// Overlapped operation is not supported and must be null.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, DWORD* bytesRead, OVERLAPPED* overlapped);

// Writes all `bytes` at the file pointer; FALSE on a bad handle or error,
// with *bytesWritten the bytes that did reach the file.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, DWORD* bytesWritten,
               OVERLAPPED* overlapped);

// Moves the file pointer; answers the low 32 bits of the new position (the
// high 32 bits in *distanceHigh when given), or INVALID_SET_FILE_POINTER with
// ERROR_NEGATIVE_SEEK / ERROR_INVALID_HANDLE / ERROR_INVALID_PARAMETER.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};

// Size, times and identity of an open file: two handles name the same file
// when their volume serial numbers and file indexes are equal. The creation
// time is the host's last status change; attributes are always
// FILE_ATTRIBUTE_NORMAL. FALSE with ERROR_INVALID_HANDLE for a bad handle.
BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information);
