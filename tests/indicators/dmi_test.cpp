// Directional indicators and ADX.
#include <gtest/gtest.h>

#include "indicators/dmi.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace dmi_test {

using indicators::IndicatorError;
using platform::Currency;
using testing_support::bar_rows;
using testing_support::put_bars;

namespace {

using testing_support::cy;

// The same bars go into every series, so daily, weekly, monthly and second-stock members can share
// one expected row.
store::Database everywhere(const char* rows) { return testing_support::everywhere(testing_support::bar_rows(rows)); }

} // namespace

TEST(Dmi, DirectionalIndicatorsAndAdx)
{
    // m is the ADX length, n the DI length and k the offset. Rows are date, open, high, low, close
    // and volume.
    struct Case {
        const char* name;
        const char* rows;
        int m, n, k;
        const char* pdi;
        const char* mdi;
        const char* adx;
    } cases[] = {
        { "two rising bars", R"(
            2024/03/04 0 10   8  9 100
            2024/03/05 0 11   9 10 100
            2024/03/06 0 12 9.5 11 100)",
            1, 2, 0, "44.4444", "0", "100" },
        { "DIs 20 and 10: the ratio is held to four decimals", R"(
            2024/03/04 0 10  5  8 100
            2024/03/05 0 12  7 10 100
            2024/03/06 0 11  6  9 100)",
            1, 2, 0, "20", "10", "33.33" },
        { "inside bar with equal prices moves nothing", R"(
            2024/03/04 0 10  8  9 100
            2024/03/05 0 10  8  9 100)",
            1, 1, 0, "0", "0", "-999" },
        { "equal moves up and down cancel", R"(
            2024/03/04 0 10  8  9 100
            2024/03/05 0 11  7  9 100)",
            1, 1, 0, "0", "0", "-999" },
        { "gap up: range from the previous close", R"(
            2024/03/04 0 10  8 10 100
            2024/03/05 0 15 14 15 100)",
            1, 1, 0, "100", "0", "100" },
        { "gap down: range to the previous close", R"(
            2024/03/04 0 10  8  8 100
            2024/03/05 0 6   4  4 100)",
            1, 1, 0, "0", "100", "100" },
        { "two thirds keep four decimals", R"(
            2024/03/04 0 10  9 10 100
            2024/03/05 0 12  9 11 100)",
            1, 1, 0, "66.6667", "0", "100" },
        { "no range at all", R"(
            2024/03/04 0 10 10 10 100
            2024/03/05 0 10 10 10 100)",
            1, 1, 0, "-999", "-999", "-999" },
        { "DI window exactly fits", R"(
            2024/03/04 0 10  8  9 100
            2024/03/05 0 11  9 10 100)",
            1, 1, 0, "50", "0", "100" },
        { "DI window one bar short", R"(
            2024/03/05 0 11  9 10 100)",
            1, 1, 0, "-999", "-999", "-999" },
        { "bar before the DI window without data", R"(
            2024/03/04 0 0 0 0 -
            2024/03/05 0 11  9 10 100
            2024/03/06 0 12  9 11 100)",
            1, 2, 0, "-999", "-999", "-999" },
    };
    for (const auto& c : cases) {
        auto db = everywhere(c.rows);
        // The ADX of the monthly series and of the second stock must agree, since both read
        // identical bars.
        EXPECT_EQ(indicators::pdidaily(db, c.n, c.k, -999), cy(c.pdi)) << c.name;
        EXPECT_EQ(indicators::mdiweekly(db, c.n, c.k, -999), cy(c.mdi)) << c.name;
        EXPECT_EQ(indicators::adxmonthly(db, c.m, c.n, c.k, -999), cy(c.adx)) << c.name;
        EXPECT_EQ(indicators::adxsecond(db, c.m, c.n, c.k, -999), cy(c.adx)) << c.name;
    }
}

TEST(Dmi, AdxAveragesRatiosOverItsBars)
{
    auto db = everywhere(R"(
        2024/03/04 0 10  5  8 100
        2024/03/05 0 12  7 10 100
        2024/03/06 0 11  6  9 100
        2024/03/07 0 13  8 12 100)");
    // DI(2) at bar 3: 20 and 10 (ratio 0.3333); at bar 4: +DM 2 over ranges 5 + 5, −DM 1: the same 20 and 10.
    EXPECT_EQ(indicators::adxdaily(db, 2, 2, 0, -999), cy("33.33"));
    // ADX over 3 bars needs DI(2) at bar 2, whose window would start before bar 1.
    EXPECT_EQ(indicators::adxdaily(db, 3, 2, 0, -999), cy("-999")) << "a DI window before bar 1";
    EXPECT_EQ(indicators::adxdaily(db, 3, 2, 0, -5), cy("-5")) << "ADX passes its own default on";
    // With m = 2 the ADX bars are 3 and 4, and bar 3 now lacks data.
    db.chart.daily_bars[3].volume = Currency(-1);
    EXPECT_EQ(indicators::adxdaily(db, 2, 1, 0, -999), cy("-999")) << "first ADX bar without data";
}

TEST(Dmi, ArgumentsOutsideTheContractThrow)
{
    auto db = everywhere(R"(
        2024/03/04 0 10 8 9 100
        2024/03/05 0 11 9 10 100)");
    // n = 0 is rejected, as are an offset past the newest bar and m = 0.
    EXPECT_THROW(indicators::pdidaily(db, 0, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::mdidaily(db, 1, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::adxdaily(db, 0, 1, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::adxdaily(db, 1, 1, 1, -999), IndicatorError);
}

} // namespace dmi_test
