// ECC dates against python3's datetime as the oracle.
#include "crypto/ecc_date.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

namespace mkw {
namespace {

// Runs a python program and returns its standard output, or empty text if the process cannot
// start. The program is wrapped in single quotes on the shell line, so it must contain none.
std::string run_python(const std::string& program)
{
    const std::string command = "/usr/bin/python3 -c '" + program + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    char buffer[4096];
    // Reads until fread returns 0, which happens at the end of the output or on an error.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, got);
    ::pclose(pipe);
    return out;
}

TEST(EccDate, TextAndDayCountMatchPython)
{
    // For sampled dates: the ECC date, its calendar text, and its day number since 1899-12-30, all by datetime.
    const std::string out = run_python(R"(
import datetime
base = datetime.date(2016, 8, 1)
for n in list(range(1, 65536, 97)) + [1, 2, 59, 1247, 65534, 65535]:
    d = base + datetime.timedelta(days=n)
    print(n, d.isoformat(), (d - datetime.date(1899, 12, 30)).days)
)");
    // Each output line holds n, its ISO date and its day number since 1899-12-30.
    std::istringstream lines(out);
    int n = 0, day = 0, checked = 0;
    std::string text;
    while (lines >> n >> text >> day) {
        SCOPED_TRACE(text);
        EXPECT_EQ(EccDateText(static_cast<EccDate>(n)), text);
        EXPECT_EQ(EccDateFromDateTime(day), n);
        // A fraction of a day is dropped, so a time 0.999 of a day later still gives the same ECC
        // date.
        EXPECT_EQ(EccDateFromDateTime(day + 0.999), n);
        ++checked;
    }
    // range(1, 65536, 97) gives 676 values, plus 6 edges makes 682 lines, so a count over 600
    // shows that python ran and its output was read.
    EXPECT_GT(checked, 600);
}

TEST(EccDate, EdgesOfTheRange)
{
    EXPECT_EQ(EccDateText(0), "");
    EXPECT_EQ(EccDateText(1), "2016-08-02");
    EXPECT_EQ(EccDateText(65535), "2196-01-05");
    EXPECT_EQ(EccDateFromDateTime(0.0), 0);
    EXPECT_EQ(EccDateFromDateTime(42583.0), 0); // 2016-08-01 itself
    EXPECT_EQ(EccDateFromDateTime(42583.99), 0);
    // ECC date n is n days after 2016-08-01, so day 42584 is date 1.
    EXPECT_EQ(EccDateFromDateTime(42584.0), 1);
    EXPECT_EQ(EccDateFromDateTime(42583.0 + 65535.5), 65535);
    EXPECT_EQ(EccDateFromDateTime(42583.0 + 65536.0), 0); // after 2196-01-05
    // Negative, huge, NaN and infinite inputs all give 0 rather than wrapping.
    EXPECT_EQ(EccDateFromDateTime(-5.0), 0);
    EXPECT_EQ(EccDateFromDateTime(1e300), 0);
    EXPECT_EQ(EccDateFromDateTime(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(EccDateFromDateTime(-std::numeric_limits<double>::infinity()), 0);
}

TEST(EccDate, TodayFromTheClock)
{
    using namespace std::chrono;
    const auto at = [](int y, unsigned m, unsigned d, hours h) { return sys_days{year{y} / m / d} + h; };
    EXPECT_EQ(EccDateAt(at(2016, 8, 1, hours(0))), 0);
    EXPECT_EQ(EccDateAt(at(2016, 8, 2, hours(23))), 1);
    EXPECT_EQ(EccDateAt(at(2196, 1, 5, hours(12))), 65535);
    EXPECT_EQ(EccDateAt(at(2196, 1, 6, hours(0))), 0); // modulo 65536
    // One day before the base wraps to 65535.
    EXPECT_EQ(EccDateAt(at(2016, 7, 31, hours(0))), 65535);

    // A fixed test clock is swapped in and the previous one is put back, so later tests read the
    // real clock.
    const EccClock previous = SetEccClock([&] { return at(2020, 2, 29, hours(13)); });
    EXPECT_EQ(EccDateText(EccDateNow()), "2020-02-29");
    SetEccClock(previous);

    const EccDate before = EccDateNow();
    const int python_today =
        std::stoi(run_python("import datetime; print((datetime.datetime.now(datetime.timezone.utc).date() - "
                             "datetime.date(2016, 8, 1)).days)"));
    const EccDate after = EccDateNow();
    // Either reading may match, since midnight UTC can pass between the two calls.
    EXPECT_TRUE(python_today == before || python_today == after);
}

} // namespace
} // namespace mkw
