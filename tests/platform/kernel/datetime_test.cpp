// The Japanese default date and time forms and the settable clock.
#include "platform/kernel/datetime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "platform/kernel/last_error.h"

namespace {

// The day of the week and the milliseconds stay zero; nothing here works out the weekday.
SYSTEMTIME at(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}

// The returned count includes the terminator, so n - 1 characters are kept. A result of 0 becomes
// "<failed>", which no valid date can equal. A null time asks for the current clock.
std::string date_of(const SYSTEMTIME* t, DWORD flags = DATE_SHORTDATE) {
    char out[127];
    const INT n = GetDateFormatA(LOCALE_SYSTEM_DEFAULT, flags, t, nullptr, out, sizeof out);
    return n > 0 ? std::string(out, static_cast<size_t>(n - 1)) : "<failed>";
}

std::string time_of(const SYSTEMTIME* t, DWORD flags = TIME_FORCE24HOURFORMAT) {
    char out[127];
    const INT n = GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, flags, t, nullptr, out, sizeof out);
    return n > 0 ? std::string(out, static_cast<size_t>(n - 1)) : "<failed>";
}

class DateTime : public ::testing::Test {
protected:
    // The set clock outlives a test, so it is handed back to the host clock for the next one.
    void TearDown() override { platform::set_clock(nullptr); }
};

TEST_F(DateTime, SetClockGivesTheDefaultForms) {
    const SYSTEMTIME set = at(1999, 1, 25, 22, 4, 2);
    platform::set_clock(&set);
    EXPECT_EQ(date_of(nullptr), "1999/01/25");
    EXPECT_EQ(time_of(nullptr), "22:04:02");
    EXPECT_EQ(time_of(nullptr, 0), "22:04:02");
    EXPECT_EQ(time_of(nullptr, TIME_NOSECONDS), "22:04");
    EXPECT_EQ(time_of(nullptr, TIME_NOMINUTESORSECONDS), "22");
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // All fields are compared, so the clock must return the zero weekday and milliseconds
    // unchanged, not work them out.
    EXPECT_EQ(std::memcmp(&now, &set, sizeof now), 0);

    const SYSTEMTIME morning = at(2000, 2, 29, 9, 5, 7);
    EXPECT_EQ(date_of(&morning), "2000/02/29");
    // The hour has no leading zero, while minutes and seconds do. A time passed in wins over the
    // set clock, which still stands at 1999.
    EXPECT_EQ(time_of(&morning), "9:05:07");
    EXPECT_EQ(time_of(&set), "22:04:02");
}

TEST_F(DateTime, HostClockAnswersWithoutASetTime) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Only the year is compared, as the two clocks are read at slightly different moments. tm_year
    // counts from 1900.
    EXPECT_EQ(now.wYear, local.tm_year + 1900);
    EXPECT_EQ(date_of(nullptr).size(), 10u);
}

TEST_F(DateTime, SizesAndFailures) {
    const SYSTEMTIME t = at(1999, 1, 25, 22, 4, 2);
    // A buffer size of 0 asks for the space needed, terminator included: 10 + 1 for the date and 8
    // + 1 for "22:04:02".
    EXPECT_EQ(GetDateFormatA(0, DATE_SHORTDATE, &t, nullptr, nullptr, 0), 11);
    EXPECT_EQ(GetTimeFormatA(0, 0, &t, nullptr, nullptr, 0), 9);
    char out[11];
    std::memset(out, 'x', sizeof out);
    // Ten bytes would hold the text but not its terminator, so the call fails and leaves the
    // buffer alone.
    EXPECT_EQ(GetDateFormatA(0, DATE_SHORTDATE, &t, nullptr, out, 10), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(GetDateFormatA(0, DATE_SHORTDATE, &t, nullptr, out, 11), 11);
    EXPECT_STREQ(out, "1999/01/25");

    // In turn: 29 February in a common year, month 13, 31 April and day 0.
    const SYSTEMTIME bad[] = {at(1999, 2, 29, 0, 0, 0), at(1999, 13, 1, 0, 0, 0),
                              at(1999, 4, 31, 0, 0, 0), at(1999, 1, 0, 0, 0, 0)};
    for (const SYSTEMTIME& b : bad) {
        EXPECT_EQ(date_of(&b), "<failed>") << b.wMonth << "/" << b.wDay;
    }
    const SYSTEMTIME badTime = at(1999, 1, 1, 24, 0, 0);
    EXPECT_EQ(time_of(&badTime), "<failed>");
    // A format picture is refused even though the buffer is large enough.
    EXPECT_EQ(GetDateFormatA(0, 0, &t, "yy", out, 11), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(date_of(&t, 2), "<failed>");
}

}  // namespace
