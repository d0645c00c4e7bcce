// The clock and the Japanese default date and time forms.
#include "platform/kernel/datetime.h"

#include <time.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/kernel/last_error.h"

namespace {

// Supplies the local time and writes dates and times as text in fixed forms. The time comes from
// the host clock unless set_clock has put a fixed one in its place; clockLock guards that choice.
// Both formatting calls take the caller's time or, for null, the current one, check it, form the
// text in a local buffer and leave the copying and size rules to answer.
std::mutex clockLock;
// Empty means that the host clock is used. A time set here does not advance.
std::optional<SYSTEMTIME> setTime;

SYSTEMTIME host_local_time() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    SYSTEMTIME time{};
    // tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and months
    // from 1.
    time.wYear = static_cast<WORD>(local.tm_year + 1900);
    time.wMonth = static_cast<WORD>(local.tm_mon + 1);
    time.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time.wDay = static_cast<WORD>(local.tm_mday);
    time.wHour = static_cast<WORD>(local.tm_hour);
    time.wMinute = static_cast<WORD>(local.tm_min);
    time.wSecond = static_cast<WORD>(local.tm_sec);
    time.wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
    return time;
}

bool leap(unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month is checked before it indexes kDays. February 2000 allows 28 + 1 = 29 days, February
// 1900 only 28. The day of the week is not looked at.
bool valid_date(const SYSTEMTIME& t) {
    constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1) {
        return false;
    }
    const unsigned days = kDays[t.wMonth - 1] + (t.wMonth == 2 && leap(t.wYear) ? 1 : 0);
    return t.wDay <= days;
}

bool valid_time(const SYSTEMTIME& t) {
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

// Copies a formed text out as the National Language calls do.
INT answer(const char* text, LPSTR out, INT size) {
    // Counts the terminating null: "2024/03/05" needs 11. Size 0 asks for this number and leaves
    // the buffer alone; size 10 fails with nothing written.
    const INT needed = static_cast<INT>(std::strlen(text)) + 1;
    if (size == 0) {
        return needed;
    }
    if (out == nullptr || size < needed) {
        SetLastError(size < 0 || out == nullptr ? ERROR_INVALID_PARAMETER
                                                : ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, text, static_cast<size_t>(needed));
    return needed;
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
    if (time == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(clockLock);
    *time = setTime ? *setTime : host_local_time();
}

INT GetDateFormatA(LCID /*locale*/, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR out,
                   INT size) {
    SYSTEMTIME t{};
    if (date != nullptr) {
        t = *date;
    } else {
        // GetLocalTime takes clockLock itself, so the lock must not be held here.
        GetLocalTime(&t);
    }
    // Also covers a time from set_clock, which stores its argument unchecked.
    if (format != nullptr || (flags & ~DATE_SHORTDATE) != 0 || !valid_date(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char text[24];  // room for any WORD values, so no form can be cut short
    // Four digits are a minimum: year 12345 is written in full.
    std::snprintf(text, sizeof text, "%04u/%02u/%02u", unsigned{t.wYear}, unsigned{t.wMonth},
                  unsigned{t.wDay});
    return answer(text, out, size);
}

INT GetTimeFormatA(LCID /*locale*/, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR out,
                   INT size) {
    constexpr DWORD kKnown =
        TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT;
    SYSTEMTIME t{};
    if (time != nullptr) {
        t = *time;
    } else {
        GetLocalTime(&t);
    }
    // Only the time fields are checked, so a caller may leave the date fields zero.
    if (format != nullptr || (flags & ~kKnown) != 0 || !valid_time(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char text[24];  // room for any WORD values, so no form can be cut short
    // Tested first, so it wins when both shortening flags are given. For 09:05:07 the three forms
    // are "9", "9:05" and "9:05:07". The other two known flags change nothing, as the hour is
    // already in 24-hour form without a marker.
    if ((flags & TIME_NOMINUTESORSECONDS) != 0) {
        std::snprintf(text, sizeof text, "%u", unsigned{t.wHour});
    } else if ((flags & TIME_NOSECONDS) != 0) {
        std::snprintf(text, sizeof text, "%u:%02u", unsigned{t.wHour}, unsigned{t.wMinute});
    } else {
        std::snprintf(text, sizeof text, "%u:%02u:%02u", unsigned{t.wHour}, unsigned{t.wMinute},
                      unsigned{t.wSecond});
    }
    return answer(text, out, size);
}

namespace platform {

// Keeps a copy, so the caller's structure need not outlive the call; null goes back to the host
// clock.
void set_clock(const SYSTEMTIME* localTime) {
    std::lock_guard<std::mutex> hold(clockLock);
    if (localTime != nullptr) {
        setTime = *localTime;
    } else {
        setTime.reset();
    }
}

}  // namespace platform
