// The ECC date of certificates and signatures: an unsigned 16-bit count of days since 2016-08-01 (UTC), where 0
// means "no date". Day numbers follow the count that starts with 1899-12-30 as day 0, in which 2016-08-01 is 42583.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace mkw {

using EccDate = std::uint16_t;

inline constexpr std::int64_t kEccDateEpochDay = 42583; // 2016-08-01 in days since 1899-12-30

// Where "now" comes from; the system clock unless something else is put in place (a host's clock, a test).
using EccClock = std::function<std::chrono::system_clock::time_point()>;
// Replaces the clock for the whole process and returns the one it replaces; an empty clock restores the system's.
EccClock SetEccClock(EccClock clock);

// Today's date: the whole days since 1899-12-30 of the current UTC time, minus 42583, modulo 65536.
EccDate EccDateNow();
EccDate EccDateAt(std::chrono::system_clock::time_point moment);

// A date-time given as days since 1899-12-30 (the fraction is the time of day): 0 for exactly 0.0 and for any day
// before 2016-08-02 or after 2196-01-05, else the day count since 2016-08-01.
EccDate EccDateFromDateTime(double dateTime);

// "YYYY-MM-DD", or the empty text for 0.
std::string EccDateText(EccDate date);

} // namespace mkw
