// Kagi walk: reversals, the line array, turning points, windows at the display position.
#include <gtest/gtest.h>

#include "indicators/kagi.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace kagi_test {

using indicators::IndicatorError;
using platform::Currency;
using testing_support::bar_closes;
using testing_support::put_bars;

namespace {

using testing_support::cy;

// Puts a default placeholder at index 0 so that the n levels sit at indices 1 to n, where the kagi
// functions write them.
std::vector<Currency> levels(std::initializer_list<const char*> texts)
{
    std::vector<Currency> out(1);
    for (const char* t : texts)
        out.push_back(cy(t));
    return out;
}

// daily_pos is set to the bar count, so the kagi window ends on the newest bar.
store::Database daily(const char* closes)
{
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes(closes));
    db.daily_pos = db.chart.daily_count;
    return db;
}

} // namespace

// p is the reversal percentage. With p = 7, closes 100 90 100 110 100 turn up from 90 at bar 3
// (11% above it) and down from 110 at bar 5 (about 9% below it), giving two turns. A bar without
// data gets the default level.
TEST(Kagi, WalksTheWindowAndRecordsTurns)
{
    struct Case {
        const char* name;
        const char* closes;
        int p;
        int turns;
        std::vector<Currency> lines;
    } cases[] = {
        { "falling, then one upward reversal", "100 98 92 90 95 99 97", 7, 1,
            levels({ "100", "100", "100", "90", "90", "90", "90" }) },
        { "25 % exactly sets the direction and reverses", "125 100 75 100", 25, 1,
            levels({ "125", "125", "75", "75" }) },
        { "no close moves far enough", "100 101 99 102", 7, 0, levels({ "100", "100", "100", "100" }) },
        { "the later of two equal highs is the extreme", "100 110 120 120 100", 7, 1,
            levels({ "100", "100", "100", "120", "120" }) },
        { "a bar without data keeps the walk going", "100 - 95 90", 7, 0, levels({ "100", "-999", "95", "95" }) },
        { "two reversals", "100 90 100 110 100", 7, 2, levels({ "100", "90", "90", "110", "110" }) },
    };
    for (const auto& c : cases) {
        auto db = daily(c.closes);
        // The window length is taken from the expected array, so the window covers every bar.
        int n = static_cast<int>(c.lines.size()) - 1;
        std::vector<Currency> lines;
        EXPECT_EQ(indicators::kagiturnsdaily(db, n, c.p, 0, lines, -999), c.turns) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// j = 0 is the latest turning point and negative j counts back from it. The walk turns at 90 and
// then at 110, so j = 0 gives 110 and j = −1 gives 90, while j = −2 and every positive j have no
// point and return the default.
TEST(Kagi, TurningPointsCountBackFromTheLatest)
{
    auto db = daily("100 90 100 110 100");
    std::vector<Currency> lines;
    struct Case {
        int j;
        const char* expected;
    } cases[] = { { 0, "110" }, { -1, "90" }, { -2, "-999" }, { 1, "-999" }, { 4, "-999" }, { 9, "-999" } };
    for (const auto& c : cases)
        EXPECT_EQ(indicators::kagivaluedaily(db, 5, 7, c.j, 0, lines, -999), cy(c.expected)) << "j = " << c.j;
}

// Each window ends at its table's display position. At position 3 the daily closes 100 90 100 turn
// once, and the second stock's 100 120 100 turns only at 120; the 50s after position 3 lie outside
// both windows.
TEST(Kagi, WindowEndsAtTheDisplayPosition)
{
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes("100 90 100 50 50"));
    put_bars(db.second.daily_bars, db.second.daily_count, bar_closes("100 120 100 50 50"));
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, bar_closes("100 90 100 110 100"));
    put_bars(db.chart.monthly_bars, db.chart.monthly_count, bar_closes("100 80 100"));
    db.daily_pos = 3;
    db.weekly_pos = 5;
    db.monthly_pos = 3;
    std::vector<Currency> lines;
    EXPECT_EQ(indicators::kagiturnsdaily(db, 3, 7, 0, lines, -999), 1);
    EXPECT_EQ(indicators::kagivaluesecond(db, 3, 7, 0, 0, lines, -999), cy("120"));
    EXPECT_EQ(indicators::kagiturnsweekly(db, 5, 7, 0, lines, -999), 2);
    // Offset −1 moves the weekly window of 4 back to bars 1 to 4, 100 90 100 110, whose latest
    // turning point is 90.
    EXPECT_EQ(indicators::kagivalueweekly(db, 4, 7, 0, -1, lines, -999), cy("90"));
    EXPECT_EQ(indicators::kagiturnsmonthly(db, 3, 7, 0, lines, -999), 1);
    EXPECT_EQ(indicators::kagivaluemonthly(db, 3, 7, 0, 0, lines, -999), cy("80"));

    // A window that would start before bar 1: every level is the default and there are no turns.
    lines.clear();
    // Four bars ending at position 3 would start at bar 0, so the window does not fit.
    EXPECT_EQ(indicators::kagiturnsdaily(db, 4, 7, 0, lines, -999), 0);
    EXPECT_EQ(lines, levels({ "-999", "-999", "-999", "-999" }));
    EXPECT_EQ(indicators::kagivaluedaily(db, 4, 7, 0, 0, lines, -999), cy("-999"));
}

// The zero close takes the default level instead of being used as a divisor, and the rise from 90
// to 100 after it counts no turn.
TEST(Kagi, CloseOfZeroOnABarWithDataDoesNotDivideByZero)
{
    auto db = daily("100 0 90 100");
    std::vector<Currency> lines;
    EXPECT_EQ(indicators::kagiturnsdaily(db, 4, 7, 0, lines, -999), 0);
    EXPECT_EQ(lines, levels({ "100", "-999", "90", "90" }));
}

// With N below 1, the turns function returns 0 and leaves the line array alone, while the value
// function throws IndicatorError. An offset past the display position throws as well.
TEST(Kagi, ContractOfPeriodsAndWindow)
{
    auto db = daily("100 90 100");
    std::vector<Currency> lines(3, Currency(7));
    EXPECT_EQ(indicators::kagiturnsdaily(db, 0, 7, 0, lines, -999), 0);
    EXPECT_EQ(lines, std::vector<Currency>(3, Currency(7))) << "N < 1 leaves the line array alone";
    EXPECT_THROW(indicators::kagivaluedaily(db, 0, 7, 0, 0, lines, -999), IndicatorError);
    EXPECT_THROW(indicators::kagiturnsdaily(db, 2, 7, 1, lines, -999), IndicatorError) << "ends past the newest bar";
}

} // namespace kagi_test
