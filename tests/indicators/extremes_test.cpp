// Window extremes: shortened windows, bars without data, ties, side outputs, spreads and the exit scan.
#include <gtest/gtest.h>

#include "indicators/extremes.h"
#include "indicators/ichimoku.h"
#include "platform/date.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace extremes_test {

using indicators::IndicatorError;
using indicators::Series;
using indicators::State;
using platform::Currency;
using testing_support::bar_closes;
using testing_support::bar_rows;
using testing_support::put_bars;

namespace {

using testing_support::cy;

// Builds a database whose chart daily, chart weekly and second daily tables hold the same bars, so
// the daily, weekly and second variants of an indicator are checked against identical data.
store::Database daily(std::vector<store::Bar> bars)
{
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bars);
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, bars);
    put_bars(db.second.daily_bars, db.second.daily_count, bars);
    return db;
}

} // namespace

// A window that would start before bar 1 is shortened to the bars that exist, bars without data
// are skipped, and -999 comes back when nothing is left. For example, with closes 3 9 4 1 2 and n
// = 20 the scan covers bars 1 to 5, and the maximum 9 sits on bar 2, so its elapsed count is 5 − 2
// = 3.
TEST(Extremes, ShortenedWindowsScanEveryBarWithData)
{
    // n is the window length and k the offset of the window's last bar from the newest bar. Every
    // expected value is text read by cy, and a "-" in closes gives a bar without data.
    struct Case {
        const char* name;
        const char* closes;
        int n, k;
        const char* max;
        const char* min;
        // Elapsed counts run from the window's last bar back to the extreme, so when ties go to
        // the later bar the count is smaller: 5 7 7 5 gives 1 for the maximum and 0 for the
        // minimum.
        const char* max_elapsed;
        const char* min_elapsed;
    } cases[] = {
        { "window of 20 over 5 bars", "3 9 4 1 2", 20, 0, "9", "1", "3", "1" },
        { "stock listed inside the window", "- - - 8 3 5", 6, 0, "8", "3", "2", "1" },
        { "bar without data later in the window is passed over", "1 9 8 - 6", 5, 0, "9", "1", "3", "4" },
        { "the oldest bar with data still counts", "9 1 2 - 3", 5, 0, "9", "1", "4", "3" },
        { "bars without data at both ends", "- 4 - 2 -", 5, 0, "4", "2", "3", "1" },
        { "ties go to the later bar", "5 7 7 5", 4, 0, "7", "5", "1", "0" },
        { "offset", "5 7 1 9", 3, -1, "7", "1", "1", "0" },
        { "every bar without data", "5 - -", 2, 0, "-999", "-999", "-999", "-999" },
        { "window of length 0", "5 6", 0, 0, "-999", "-999", "-999", "-999" },
        { "window wholly before bar 1", "5 6", 3, -3, "-999", "-999", "-999", "-999" },
        { "negative length", "5 6", -4, 0, "-999", "-999", "-999", "-999" },
    };
    for (const auto& c : cases) {
        auto db = daily(bar_closes(c.closes));
        State st;
        // One State is shared by both extreme calls of a case; only the returned values are
        // checked here.
        EXPECT_EQ(indicators::highmaxdaily(db, st, c.n, c.k, -999), cy(c.max)) << c.name;
        EXPECT_EQ(indicators::closemaxweekly(db, c.n, c.k, -999), cy(c.max)) << c.name;
        EXPECT_EQ(indicators::lowminsecond(db, st, c.n, c.k, -999), cy(c.min)) << c.name;
        EXPECT_EQ(indicators::closemindaily(db, c.n, c.k, -999), cy(c.min)) << c.name;
        // In the offset case, k = −1 ends the window on bar 3, so closes 5 7 1 give a maximum of 7
        // one bar back and a minimum of 1 on the last bar itself.
        EXPECT_EQ(indicators::highelapseddaily(db, c.n, c.k, -999), cy(c.max_elapsed)) << c.name;
        EXPECT_EQ(indicators::lowelapsedweekly(db, c.n, c.k, -999), cy(c.min_elapsed)) << c.name;
    }
}

// Bars before 11 and bar 18 carry volume −1, the mark of a bar without data, so their unset prices
// must not be taken as extremes.
TEST(Extremes, DayWithoutDataInsideTheWindowIsNotItsLowestLow)
{
    // Listed at bar 11; bar i closes at 100 + i with high close + 1 and low close − 3; bar 18 has no data.
    std::vector<store::Bar> bars(1);
    for (int i = 1; i <= 20; ++i) {
        store::Bar b;
        b.date = 45000 + i;
        // Every bar starts as a bar without data; only bars given prices below get a real volume.
        b.volume = Currency(-1);
        if (i >= 11 && i != 18) {
            b.close = b.open = Currency(100 + i);
            b.high = Currency(101 + i);
            b.low = Currency(97 + i);
            b.volume = Currency(100 * i);
        }
        bars.push_back(b);
    }
    auto db = daily(bars);
    State st;
    // The window of 10 ends on bar 20 and covers bars 11 to 20. The lowest low is bar 11's 97 + 11
    // = 108, and bar 11's date and its volume of 100 × 11 = 1100 go into the state.
    EXPECT_EQ(indicators::lowmindaily(db, st, 10, 0, -999), Currency(108));
    EXPECT_EQ(st.lowmin_date, db.chart.daily_bars[11].date);
    EXPECT_EQ(st.lowmin_volume, Currency(1100));
    EXPECT_EQ(indicators::closemindaily(db, 10, 0, -999), Currency(111));
    // The lowest low is on bar 11 and the window ends on bar 20, so 20 − 11 = 9 bars have elapsed.
    EXPECT_EQ(indicators::lowelapseddaily(db, 10, 0, -999), Currency(9));
    EXPECT_EQ(indicators::volumemindaily(db, 10, 0, -999), Currency(1100));
    EXPECT_EQ(indicators::highmaxdaily(db, st, 10, 0, -999), Currency(121));
    // Bars 12 to 20: highest high 121, lowest low 109.
    EXPECT_EQ(indicators::midpricedaily(db, st, 9, 0, -999), Currency(115));
    // A length of 3 with offset −2 ends the window on bar 18, which has no data, so only bars 16
    // and 17 count, and the lowest low is 97 + 16 = 113.
    EXPECT_EQ(indicators::lowmindaily(db, st, 3, -2, -999), Currency(113)) << "a window ending on the day";
}

TEST(Extremes, HighAndLowLeaveTheirBarInTheState)
{
    // The columns are date, open, high, low, close and volume.
    auto db = daily(bar_rows(R"(
        2024/03/04 10 10  9 10 100
        2024/03/05 11 12  8 11 200
        2024/03/06 11 12  8 12 300
        2024/03/07 11 11 10 11 400
    )"));
    State st;
    // Bars 2 and 3 both have a high of 12; the later one, 6 March with volume 300, is the one
    // recorded.
    EXPECT_EQ(indicators::highmaxdaily(db, st, 3, 0, -999), Currency(12));
    EXPECT_EQ(st.highmax_date, platform::makedate(2024, 3, 6));
    EXPECT_EQ(st.highmax_volume, Currency(300));
    // Offset −1 covers bars 1 to 3, where the low of 8 ties on bars 2 and 3, and again the later
    // bar wins.
    EXPECT_EQ(indicators::lowmindaily(db, st, 3, -1, -999), Currency(8));
    EXPECT_EQ(st.lowmin_date, platform::makedate(2024, 3, 6));
    EXPECT_EQ(st.lowmin_volume, Currency(300));
    // The weekly and second variants write their own fields, weekly_highmax_volume and
    // second_lowmin_volume.
    EXPECT_EQ(indicators::highmaxweekly(db, st, 4, 0, -999), Currency(12));
    EXPECT_EQ(st.weekly_highmax_volume, Currency(300));
    // A one-bar window covers only bar 4, with low 10 and volume 400.
    EXPECT_EQ(indicators::lowminsecond(db, st, 1, 0, -999), Currency(10));
    EXPECT_EQ(st.second_lowmin_volume, Currency(400));

    // A call that finds no bar with data leaves the side outputs as they were.
    db.chart.daily_bars[4].volume = Currency(-1);
    // Bar 4 is now marked as without data, so a one-bar window has nothing to scan and returns the
    // default.
    EXPECT_EQ(indicators::highmaxdaily(db, st, 1, 0, -999), Currency(-999));
    EXPECT_EQ(st.highmax_date, platform::makedate(2024, 3, 6));
    EXPECT_EQ(st.highmax_volume, Currency(300));
    // No monthly call was made, so this field still holds its initial 0.
    EXPECT_EQ(st.monthly_highmax_volume, Currency(0));
}

TEST(Extremes, VolumesAndVolumeSums)
{
    store::Database db = daily(bar_closes("1 1 1 1 1 1"));
    // A volume of 0 on bar 4 counts as data, unlike −1, so the four-bar minimum over bars 3 to 6
    // is 0.
    const long long volumes[] = { 50, 10, 40, 0, 30, 20 };
    for (int i = 1; i <= 6; ++i)
        db.chart.daily_bars[i].volume = Currency::from_units(volumes[i - 1]);
    struct Case {
        const char* name;
        Currency value;
        const char* expected;
    } cases[] = {
        { "largest volume", indicators::volumemaxdaily(db, 4, 0, -999), "40" },
        { "smallest volume", indicators::volumemindaily(db, 4, 0, -999), "0" },
        // sums of bars 2–6 (100) and 1–5 (130); the third sum would start at bar 0 and is left out
        { "largest of the sums that fit", indicators::volumesummaxdaily(db, 5, 3, 0, -999), "130" },
        { "smallest of the sums that fit", indicators::volumesummindaily(db, 5, 3, 0, -999), "100" },
        { "no sum fits", indicators::volumesummaxdaily(db, 7, 2, 0, -999), "-999" },
        { "M below 1", indicators::volumesummaxdaily(db, 2, 0, 0, -999), "-999" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, cy(c.expected)) << c.name;

    for (int i = 1; i <= 6; ++i)
        db.chart.daily_bars[i].volume = Currency(1000000000);
    // The minimum scan starts from 999999999, and every volume here lies above it, so that start
    // value comes back rather than the default.
    EXPECT_EQ(indicators::volumemindaily(db, 3, 0, -999), Currency(999999999)) << "start value bounds the result";
    // A one-bar sum of 1000000000 never comes in below the start, so no sum is taken and the
    // default −999 is returned.
    EXPECT_EQ(indicators::volumesummindaily(db, 1, 3, 0, -999), Currency(-999)) << "every sum above the start";
}

// The daily differences of the two closes are 2, 1 and 4, giving a maximum of 4 and a minimum of
// 1, with status set to true.
TEST(Extremes, SpreadsCountDaysOnWhichBothStocksTraded)
{
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes("10 11 9"));
    put_bars(db.second.daily_bars, db.second.daily_count, bar_closes("8 10 5"));
    bool status = false;
    EXPECT_EQ(indicators::spreadmaxdaily(db, 3, 0, status), Currency(4));
    EXPECT_TRUE(status);
    status = false;
    EXPECT_EQ(indicators::spreadmindaily(db, 3, 0, status), Currency(1));
    EXPECT_TRUE(status);

    // The second stock has no data on any day, so no day counts: the result is 0 and status
    // becomes false.
    put_bars(db.second.daily_bars, db.second.daily_count, bar_closes("- - -"));
    EXPECT_EQ(indicators::spreadmaxdaily(db, 3, 0, status), Currency(0));
    EXPECT_FALSE(status);
    // status is set to true first, to show that a negative length clears it rather than leaving it
    // as it was.
    status = true;
    EXPECT_EQ(indicators::spreadmindaily(db, -2, 0, status), Currency(0));
    EXPECT_FALSE(status) << "negative length";
}

// A close strictly above the upper price or below the lower one leaves the band. The scan returns
// the first such close and writes the date of its bar. In the cents case, 1.04 on bar 3 is the
// first close above 1.035.
TEST(Extremes, ExitScanFindsTheFirstCloseOutsideTheBand)
{
    struct Case {
        const char* name;
        const char* closes;
        const char* upper;
        const char* lower;
        int n;
        const char* exit_close;
        int exit_bar; // 0: the date is left as it was
    } cases[] = {
        { "a close equal to the upper price stays in", "100 105 110 89", "110", "90", 4, "89", 4 },
        { "cents count", "1.02 1.03 1.04 0.98", "1.035", "0.99", 4, "1.04", 3 },
        { "no bar leaves the band", "100 105", "110", "90", 2, "-999", 0 },
        { "window does not fit", "100 120", "110", "90", 3, "-999", 0 },
        { "a first bar without data is passed over", "- 120", "110", "90", 2, "120", 2 },
        { "a bar without data inside is passed over", "100 - 95 111", "110", "90", 4, "111", 4 },
        { "no bar at all", "100 120", "110", "90", 0, "-999", 0 },
    };
    // Unlike the extreme scans, a window longer than the bars is not shortened: with n = 3 over
    // two bars nothing is scanned, even though 120 lies outside the band.
    for (const auto& c : cases) {
        auto db = daily(bar_closes(c.closes));
        // date starts at 1, so a case that finds no exit can show the date was left untouched.
        double date = 1;
        Currency close;
        indicators::verifyexitpricedaily(db, cy(c.upper), cy(c.lower), date, close, c.n, 0, -999);
        EXPECT_EQ(close, cy(c.exit_close)) << c.name;
        EXPECT_EQ(date, c.exit_bar ? db.chart.daily_bars[c.exit_bar].date : 1) << c.name;
    }
}

// Each call uses an offset of +1, which points past the newest bar, and must throw IndicatorError
// instead of returning the default.
TEST(Extremes, OffsetPastTheNewestBarThrows)
{
    auto db = daily(bar_closes("1 2 3"));
    State st;
    bool status;
    double date;
    Currency close;
    EXPECT_THROW(indicators::highmaxdaily(db, st, 2, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::closeminmonthly(db, 2, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::volumesummaxdaily(db, 2, 2, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::spreadmaxdaily(db, 2, 1, status), IndicatorError);
    EXPECT_THROW(
        indicators::verifyexitpricedaily(db, Currency(1), Currency(0), date, close, 2, 1, -999), IndicatorError);
}

} // namespace extremes_test
