/*
 * Converts between system time, day-count date-times and the 16-bit ECC date. The process-wide
 * clock is held in a function-local static, which EccDateNow reads and SetEccClock swaps.
 */
#include "crypto/ecc_date.hpp"

#include <cmath>
#include <cstdio>

namespace mkw {
namespace {

constexpr std::int64_t kUnixEpochDay = 25569; // 1970-01-01 in days since 1899-12-30

EccClock& current_clock()
{
    static EccClock clock;
    return clock;
}

} // namespace

EccClock SetEccClock(EccClock clock)
{
    EccClock previous = std::move(current_clock());
    current_clock() = std::move(clock);
    return previous;
}

EccDate EccDateAt(std::chrono::system_clock::time_point moment)
{
    const auto days = std::chrono::floor<std::chrono::days>(moment).time_since_epoch().count();
    // The Unix day count is shifted to the ECC epoch. For 2016-08-01, Unix day 17014 gives 17014 +
    // 25569 − 42583 = 0. Earlier days go negative and wrap through the mask: the day before gives
    // 65535.
    return static_cast<EccDate>(static_cast<std::uint64_t>(days + kUnixEpochDay - kEccDateEpochDay) & 0xFFFFu);
}

EccDate EccDateNow()
{
    const EccClock& clock = current_clock();
    return EccDateAt(clock ? clock() : std::chrono::system_clock::now());
}

EccDate EccDateFromDateTime(double dateTime)
{
    if (dateTime == 0.0 || !std::isfinite(dateTime)) return 0;
    // trunc drops the time of day, so 42584.75 becomes day 1.
    const double day = std::trunc(dateTime) - static_cast<double>(kEccDateEpochDay);
    if (day < 0.0 || day > 65535.0) return 0;
    return static_cast<EccDate>(day);
}

std::string EccDateText(EccDate date)
{
    if (date == 0) return {};
    const std::chrono::sys_days day{std::chrono::days{kEccDateEpochDay - kUnixEpochDay + date}};
    const std::chrono::year_month_day ymd{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return text;
}

} // namespace mkw
