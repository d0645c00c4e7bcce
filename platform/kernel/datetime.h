// Dates and times: GetLocalTime, GetDateFormatA and GetTimeFormatA in the
// Japanese system default forms ("1999/01/25", "22:04:02"), from a clock
// that tests can set.
#pragma once

#include "platform/base/win32_types.h"
#include "platform/kernel/last_error.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

using LCID = DWORD;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

inline constexpr DWORD DATE_SHORTDATE = 0x00000001;
inline constexpr DWORD TIME_NOMINUTESORSECONDS = 0x00000001;
inline constexpr DWORD TIME_NOSECONDS = 0x00000002;
inline constexpr DWORD TIME_NOTIMEMARKER = 0x00000004;
inline constexpr DWORD TIME_FORCE24HOURFORMAT = 0x00000008;

// The local time of the clock (the host's, or the one set for tests).
void GetLocalTime(SYSTEMTIME* time);

// The short date "yyyy/MM/dd" of `date`, or of the clock's local time when
// null, into out. Every locale gives the Japanese form. Answers the
// characters written including the NUL; with size 0 the size needed. 0 with
// ERROR_INSUFFICIENT_BUFFER when out is too small, ERROR_INVALID_PARAMETER
// for an invalid date, a picture format (only the default form is served)
// or flags other than DATE_SHORTDATE.
INT GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR out,
                   INT size);

// The time "H:mm:ss" (always 24-hour, as the Japanese default), shortened by
// TIME_NOSECONDS to "H:mm" and by TIME_NOMINUTESORSECONDS to "H"; the
// other flags change nothing in this form. Results and failures as
// GetDateFormatA.
INT GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR out,
                   INT size);

namespace platform {

// Makes the clock answer this local time from now on (it does not run);
// null gives the host clock back.
void set_clock(const SYSTEMTIME* localTime);

}  // namespace platform
