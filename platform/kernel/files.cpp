// Host files behind kernel handles.
#include "platform/kernel/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "platform/base/paths.h"
#include "platform/kernel/last_error.h"

namespace {

// Serves Win32 file calls with host descriptors. CreateFileA turns access and disposition into
// open() flags, wraps the descriptor in a File and enters it in the handle table; the calls that
// take a handle fetch that File again through file_of. Each holds its own shared_ptr while it
// works, so the descriptor is closed only when the last reference goes, even if the handle is
// removed meanwhile. The file position lives in the descriptor, so reads, writes and seeks through
// one handle all move the same pointer. Host failures reach the caller as last-error codes through
// error_of.
struct File : platform::Object {
    explicit File(int descriptor) : Object(platform::ObjectKind::File), fd(descriptor) {}
    ~File() override { close(fd); }
    const int fd;
};

std::shared_ptr<File> file_of(HANDLE handle) {
    return platform::find_handle_as<File>(handle, platform::ObjectKind::File);
}

// Takes errno, so callers must pass it before another host call can overwrite it. Codes without a
// case, such as ENOSPC for a full disk, come out as ERROR_INVALID_PARAMETER.
DWORD error_of(int code) {
    switch (code) {
        case ENOENT:
        case ENOTDIR:
            return ERROR_FILE_NOT_FOUND;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        // EISDIR belongs here because a folder opened for writing, or passed to unlink, is refused
        // with it.
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        default:
            return ERROR_INVALID_PARAMETER;
    }
}

// 100-nanosecond intervals since 1601-01-01, the Win32 file time.
FILETIME file_time(const timespec& t) {
    // 369 years with 89 leap days are 134774 days, times 86400 seconds.
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
    // Half a second past 1970-01-01 00:00:01 gives 11644473601 * 10000000 + 5000000 =
    // 116444736015000000.
    const int64_t ticks =
        (static_cast<int64_t>(t.tv_sec) + kSecondsFrom1601To1970) * 10000000 + t.tv_nsec / 100;
    // A time before 1601 is negative here and becomes 0; the bare cast would turn it into a date
    // far in the future.
    const uint64_t value = ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
    return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*security*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
    if (fileName == nullptr || fileName[0] == '\0') {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const bool reads = (desiredAccess & GENERIC_READ) != 0;
    const bool writes = (desiredAccess & GENERIC_WRITE) != 0;
    // With neither access bit set the file is still opened read-only, which is enough for
    // GetFileInformationByHandle. O_CLOEXEC keeps the descriptor from leaking into programs
    // started by exec.
    int flags = O_CLOEXEC | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
    switch (creationDisposition) {
        case CREATE_NEW:
            // O_EXCL makes the existence test and the creation one atomic step, so of two callers
            // racing with CREATE_NEW only one succeeds.
            flags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
            flags |= O_CREAT | O_TRUNC;
            break;
        case OPEN_EXISTING:
            break;
        case OPEN_ALWAYS:
            flags |= O_CREAT;
            break;
        case TRUNCATE_EXISTING:
            flags |= O_TRUNC;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
    }
    // Truncation needs write access, as on Win32.
    if ((flags & O_TRUNC) != 0 && !writes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Comes after the argument checks and before open(), so a simulated failure neither creates
    // nor truncates a file.
    if (platform::should_fail(platform::Fault::FileOpen)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = platform::host_path(fileName);
    const int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) {
        SetLastError(creationDisposition == CREATE_NEW && errno == EEXIST ? ERROR_FILE_EXISTS
                                                                          : error_of(errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat st {};
    // open() accepts a folder for reading, so folders have to be caught here. No File owns the
    // descriptor yet, hence the explicit close; from make_shared on, the File's destructor does
    // it.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(NO_ERROR);
    return platform::add_handle(std::make_shared<File>(fd));
}

// unlink takes away the name only: a File that is already open can go on using the data until its
// descriptor closes.
BOOL DeleteFileA(LPCSTR fileName) {
    if (fileName == nullptr || fileName[0] == '\0') {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (unlink(platform::host_path(fileName).c_str()) != 0) {
        SetLastError(error_of(errno));
        return FALSE;
    }
    SetLastError(NO_ERROR);
    return TRUE;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, DWORD* bytesRead, OVERLAPPED* overlapped) {
    // Cleared before any check, so every failing path below reports 0 bytes.
    if (bytesRead != nullptr) {
        *bytesRead = 0;
    }
    auto open = file_of(file);
    if (!open || overlapped != nullptr || (buffer == nullptr && bytes > 0)) {
        // `open` is the File found for the handle, not the host call; when it is set, the
        // arguments were at fault.
        SetLastError(open ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ssize_t n;
    // EINTR means a signal arrived before any byte was read, so repeating the call loses nothing.
    // A result of 0 is the end of the file and counts as success.
    do {
        n = read(open->fd, buffer, bytes);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        SetLastError(error_of(errno));
        return FALSE;
    }
    if (bytesRead != nullptr) {
        *bytesRead = static_cast<DWORD>(n);
    }
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, DWORD* bytesWritten,
               OVERLAPPED* overlapped) {
    if (bytesWritten != nullptr) {
        *bytesWritten = 0;
    }
    auto open = file_of(file);
    if (!open || overlapped != nullptr || (buffer == nullptr && bytes > 0)) {
        SetLastError(open ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (platform::should_fail(platform::Fault::FileWrite)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const char* from = static_cast<const char*>(buffer);
    DWORD done = 0;
    // The host may take only part of a request: if 4 of 10 bytes go out, the next round writes 6
    // from offset 4. With `bytes` 0 the loop is skipped and the call succeeds.
    while (done < bytes) {
        const ssize_t n = write(open->fd, from + done, bytes - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 also ends the loop, which could otherwise spin forever without progress.
        if (n <= 0) {
            SetLastError(n < 0 ? error_of(errno) : ERROR_INVALID_PARAMETER);
            break;
        }
        done += static_cast<DWORD>(n);
    }
    // Reached after a failed write too, so the caller learns how much got out before the error.
    if (bytesWritten != nullptr) {
        *bytesWritten = done;
    }
    return done == bytes ? TRUE : FALSE;
}

// Works out the absolute target from a base and a signed distance, then makes one SEEK_SET move.
// That way a target before the start can be told apart from other seek errors.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    auto open = file_of(file);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    int whence;
    switch (moveMethod) {
        case FILE_BEGIN:
            whence = SEEK_SET;
            break;
        case FILE_CURRENT:
            whence = SEEK_CUR;
            break;
        case FILE_END:
            whence = SEEK_END;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the distance is a signed 32-bit number; with it,
    // the two halves form one signed 64-bit distance.
    const int64_t offset =
        distanceHigh != nullptr
            ? static_cast<int64_t>(
                  (static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                  static_cast<uint32_t>(distance))
            : static_cast<int64_t>(distance);
    // Seeking by 0 answers where the current position or the end is; a descriptor that cannot seek
    // gives a negative base.
    const off_t base = whence == SEEK_SET ? 0 : lseek(open->fd, 0, whence);
    // In a file of 100 bytes, FILE_END with -10 leads to 90, while -150 leads to -50 and
    // ERROR_NEGATIVE_SEEK. The sum cannot overflow, as it is formed only for a base of at least 0
    // and a negative offset.
    if (base < 0 || (offset < 0 && base + offset < 0)) {
        SetLastError(base < 0 ? error_of(errno) : ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    const off_t position = lseek(open->fd, base + offset, SEEK_SET);
    if (position < 0) {
        SetLastError(error_of(errno));
        return INVALID_SET_FILE_POINTER;
    }
    const uint64_t unsignedPosition = static_cast<uint64_t>(position);
    if (distanceHigh != nullptr) {
        *distanceHigh = static_cast<LONG>(unsignedPosition >> 32);
    }
    // A valid position may have the low half 0xFFFFFFFF, the same as INVALID_SET_FILE_POINTER. The
    // cleared code lets callers tell the two apart.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(unsignedPosition);
}

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
    auto open = file_of(file);
    struct stat st {};
    // The order matters: fstat runs only once the handle is known to be good. A null record and a
    // failing fstat both give ERROR_INVALID_PARAMETER.
    if (!open || information == nullptr || fstat(open->fd, &st) != 0) {
        SetLastError(open ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const uint64_t device = st.st_dev;
    const uint64_t index = st.st_ino;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    information->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    information->ftCreationTime = file_time(st.st_ctim);
    information->ftLastAccessTime = file_time(st.st_atim);
    information->ftLastWriteTime = file_time(st.st_mtim);
    // Folds the 64-bit device number into 32 bits, so 0x100000002 becomes 3. One device always
    // gives one serial number.
    information->dwVolumeSerialNumber = static_cast<DWORD>(device ^ (device >> 32));
    information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    information->nFileSizeLow = static_cast<DWORD>(size);
    information->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
    information->nFileIndexHigh = static_cast<DWORD>(index >> 32);
    information->nFileIndexLow = static_cast<DWORD>(index);
    return TRUE;
}
