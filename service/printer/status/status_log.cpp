// The status log: open per entry, banner, entry lines and rotation.
#include "service/printer/status/status_log.h"

#include <cstring>
#include <string>

#include "platform/win32.h"
#include "service/printer/status/status_text.h"

namespace {

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kCopyBlock = 2048;
constexpr size_t kStampPart = 127;
constexpr size_t kMaxBackupDot = 516;

// A path field without its NUL names no file: it is never read past.
bool terminated(const char (&field)[LogSettings::kPath]) {
    return std::memchr(field, '\0', sizeof field) != nullptr;
}

HANDLE open_file(const char* path, DWORD disposition) {
    const HANDLE file = CreateFileA(path, kReadWrite, kShareReadWrite, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, 0);
    return file == INVALID_HANDLE_VALUE ? 0 : file;
}

// True when every byte reached the file.
// The log file as the settings' 32-bit field holds it.
HANDLE log_of(const LogSettings& settings) {
    return ULongToHandle(settings.fileHandle);
}

bool write(HANDLE file, std::string_view bytes) {
    if (file == 0) {
        return false;
    }
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

std::string stamp() {
    char date[kStampPart] = {};
    char time[kStampPart] = {};
    GetDateFormatA(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
    GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, TIME_FORCE24HOURFORMAT, nullptr, nullptr, time,
                   sizeof time);
    return std::string(date) + " " + time;
}

void open_log(LogSettings& settings) {
    const char* path = LogPath(settings);
    HANDLE file = path != nullptr ? open_file(path, OPEN_EXISTING) : 0;
    if (file == 0 && path != nullptr) {
        file = open_file(path, CREATE_NEW);
        write(file, kLogBanner);
    }
    settings.fileHandle = HandleToULong(file);
    SetFilePointer(file, 0, nullptr, FILE_END);
}

void close_log(LogSettings& settings) {
    if (settings.fileHandle != 0) {
        CloseHandle(log_of(settings));
    }
    settings.fileHandle = 0;
}

bool same_file(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION ia{};
    BY_HANDLE_FILE_INFORMATION ib{};
    return GetFileInformationByHandle(a, &ia) && GetFileInformationByHandle(b, &ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// An existing backup that is the log under another name (a link, another
// spelling) is never created over: that would empty the log.
bool backup_is_log(HANDLE log, const char* backupPath) {
    const HANDLE existing = CreateFileA(backupPath, GENERIC_READ, kShareReadWrite, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (existing == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool same = same_file(log, existing);
    CloseHandle(existing);
    return same;
}

// The whole of `from` from its start; false on any read or write error.
bool copy_all(HANDLE from, HANDLE to, char* block) {
    if (SetFilePointer(from, 0, nullptr, FILE_BEGIN) != 0) {
        return false;
    }
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(from, block, kCopyBlock, &read, nullptr)) {
            return false;
        }
        if (read == 0) {
            return true;
        }
        if (!write(to, std::string_view(block, read))) {
            return false;
        }
    }
}

enum class Backup {
    None,   // no backup file to write: the log is restarted all the same
    Made,   // a complete copy ending with an end entry
    Failed  // no complete copy (full disk, missing folder): the log is kept
};

// The end entry is written to the backup after the copy rather than to the
// log before it: the backup reads the same, and a log kept after a failed
// copy does not collect an end entry per attempt.
Backup copy_to_backup(LogSettings& settings) {
    const HANDLE log = log_of(settings);
    const char* backupPath = BackupPath(settings);
    if (backupPath == nullptr || backup_is_log(log, backupPath)) {
        return Backup::None;
    }
    // The block comes first so that a failing allocation leaves an older
    // backup as it was instead of emptying it.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kCopyBlock);
    if (block == 0) {
        return Backup::Failed;
    }
    const HANDLE backup = open_file(backupPath, CREATE_ALWAYS);
    bool complete = false;
    if (backup != 0) {
        complete = copy_all(log, backup, static_cast<char*>(GlobalLock(block))) &&
                   write(backup, stamp()) && write(backup, kLogEndText);
        GlobalUnlock(block);
        complete = CloseHandle(backup) && complete;
        // A partial copy is no backup; the log still holds every entry.
        if (!complete) {
            DeleteFileA(backupPath);
        }
    }
    GlobalFree(block);
    return complete ? Backup::Made : Backup::Failed;
}

// Without a complete backup the log is kept as it is, beyond its limit, and
// the next status entry tries again: restarting it would lose its entries.
void rotate(LogSettings& settings) {
    if (copy_to_backup(settings) == Backup::Failed) {
        return;
    }
    close_log(settings);
    const char* path = LogPath(settings);
    settings.fileHandle = HandleToULong(path != nullptr ? open_file(path, TRUNCATE_EXISTING) : 0);
    if (settings.fileHandle != 0) {
        write(log_of(settings), kLogBanner);
        write(log_of(settings), stamp());
        write(log_of(settings), kLogStartText);
    }
}

void marker_entry(LogSettings& settings, std::string_view marker) {
    open_log(settings);
    write(log_of(settings), stamp());
    write(log_of(settings), marker);
    close_log(settings);
}

}  // namespace

const char* LogPath(LogSettings& settings) {
    if (!terminated(settings.logPath)) {
        return nullptr;
    }
    if (settings.logPath[0] == '\0') {
        char directory[LogSettings::kPath] = {};
        const UINT length = GetSystemDirectoryA(directory, sizeof directory);
        if (length == 0 || length + 1 + sizeof kDefaultLogName > sizeof settings.logPath) {
            return nullptr;
        }
        lstrcpyA(settings.logPath, directory);
        lstrcatA(settings.logPath, "\\");
        lstrcatA(settings.logPath, kDefaultLogName);
    }
    return settings.logPath;
}

const char* BackupPath(LogSettings& settings) {
    if (!terminated(settings.backupPath)) {
        return nullptr;
    }
    const char* log = LogPath(settings);
    if (log == nullptr) {
        return nullptr;
    }
    if (settings.backupPath[0] == '\0') {
        const char* dot = std::strchr(log, '.');
        const size_t at = dot != nullptr ? static_cast<size_t>(dot - log) : 0;
        if (at == 0 || at >= kMaxBackupDot) {
            return nullptr;
        }
        char formed[LogSettings::kPath] = {};
        std::memcpy(formed, log, at);
        lstrcatA(formed, ".bak");
        if (lstrcmpiA(formed, log) == 0) {
            return nullptr;
        }
        lstrcpyA(settings.backupPath, formed);
    }
    return lstrcmpiA(settings.backupPath, log) == 0 ? nullptr : settings.backupPath;
}

void LogStartEntry(LogSettings& settings) {
    marker_entry(settings, kLogStartText);
}

void LogEndEntry(LogSettings& settings) {
    marker_entry(settings, kLogEndText);
}

void LogStatusEntry(LogSettings& settings, const PrinterStatus& record, const char* text) {
    open_log(settings);
    char statusText[kStatusTextSize];
    StatusText(record, text, statusText);
    write(log_of(settings), stamp());
    write(log_of(settings), StatusLine(record));
    write(log_of(settings), std::string(statusText) + "\r\n");
    if (settings.sizeLimit == 0) {
        settings.sizeLimit = kDefaultLogSizeLimit;
    }
    // Without an open log there is nothing to rotate; an older backup stays.
    if (settings.fileHandle != 0) {
        const DWORD size = SetFilePointer(log_of(settings), 0, nullptr, FILE_END);
        if (size != INVALID_SET_FILE_POINTER && size > settings.sizeLimit) {
            rotate(settings);
        }
    }
    close_log(settings);
}
