// Ichimoku lines: mid prices, leading spans drawn ahead, the lagging span.
#include <gtest/gtest.h>

#include "indicators/ichimoku.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace ichimoku_test {

using indicators::IndicatorError;
using indicators::State;
using platform::Currency;
using testing_support::bar_rows;
using testing_support::put_bars;

namespace {

using testing_support::cy;

// The four bars, copied into all four tables, have highs 100, 100, 105 and 104, lows 95, 96, 104
// and 103, and closes 97, 99, 104 and 103.5.
store::Database ichimoku_bars()
{
    auto bars = bar_rows(R"(
        2024/03/04 0 100  95  97 100
        2024/03/05 0 100  96  99 100
        2024/03/06 0 105 104 104 100
        2024/03/07 0 104 103 103.5 100
    )");
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bars);
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, bars);
    put_bars(db.chart.monthly_bars, db.chart.monthly_count, bars);
    put_bars(db.second.daily_bars, db.second.daily_count, bars);
    return db;
}

} // namespace

// A leading span takes periods, a shift and an offset, and is formed at the bar the offset minus
// the shift points to. For example, periods 4 and 2 with shift 3 and offset 3 read bar 4, where
// the mid prices 100 and (105 + 103) / 2 = 104 average to 102. Shift 1 at offset 0 reads bar 3,
// giving (100.5 + 104.5) / 2 = 102.5.
TEST(Ichimoku, MidPricesAndSpans)
{
    auto db = ichimoku_bars();
    State st;
    // A lagging span is drawn on the bar its offset points to and shows the close shift bars after
    // it. Shift 3 with offset −3 is drawn on bar 1 and shows bar 4's close of 103.5; with offset
    // −2 the target would be bar 5, past the newest bar, so the default is returned.
    struct Case {
        const char* name;
        Currency value;
        const char* expected;
    } cases[] = {
        { "mid price of 105 and 95", indicators::midpricedaily(db, st, 4, 0, -999), "100" },
        { "shorter window", indicators::midpriceweekly(db, st, 2, 0, -999), "104" },
        { "window running before bar 1 is shortened", indicators::midpricemonthly(db, st, 9, -1, -999), "100" },
        { "window wholly before bar 1", indicators::midpricedaily(db, st, 3, -5, -999), "-999" },
        { "window ending at bar 0", indicators::midpricesecond(db, st, 3, -4, -999), "-999" },
        { "leading span 1 drawn past the newest bar", indicators::leadspan1daily(db, st, 4, 2, 3, 3, -999), "102" },
        { "leading span 1 at the newest bar", indicators::leadspan1weekly(db, st, 2, 1, 1, 0, -999), "102.5" },
        { "leading span 2", indicators::leadspan2monthly(db, st, 4, 3, 3, -999), "100" },
        { "leading span 2 passes its default", indicators::leadspan2second(db, st, 2, 3, -3, -7), "-7" },
        { "lagging span: the newest close", indicators::lagspandaily(db, 3, -3, -999), "103.5" },
        { "lagging span past the newest bar", indicators::lagspanweekly(db, 3, -2, -999), "-999" },
        { "lagging span of the second stock", indicators::lagspansecond(db, 1, -1, -999), "103.5" },
        { "leading span 1 wholly before bar 1", indicators::leadspan1second(db, st, 2, 2, 5, 0, -999), "-999" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, cy(c.expected)) << c.name;
}

TEST(Ichimoku, LaggingSpanTestsTheBarWhereItIsDrawn)
{
    auto db = ichimoku_bars();
    // Volume −1 marks bar 2 as a bar without data.
    db.chart.daily_bars[2].volume = Currency(-1);
    EXPECT_EQ(indicators::lagspandaily(db, 2, -2, -999), cy("-999")) << "drawn on a bar without data";
    // Drawn on bar 1, the span's target is bar 2, which has no data, so bar 1's own close of 97 is
    // returned.
    EXPECT_EQ(indicators::lagspandaily(db, 1, -3, -999), cy("97")) << "target without data: the close before it";
}

TEST(Ichimoku, SideOutputsComeFromTheLastExtremeCall)
{
    auto db = ichimoku_bars();
    State st;
    // The mid price over bars 1 to 4 records the high of 105 on bar 3 and the low of 95 on bar 1.
    indicators::midpricedaily(db, st, 4, 0, -999);
    EXPECT_EQ(st.highmax_date, db.chart.daily_bars[3].date);
    EXPECT_EQ(st.lowmin_date, db.chart.daily_bars[1].date);
}

TEST(Ichimoku, OffsetsPastTheNewestBarThrow)
{
    auto db = ichimoku_bars();
    State st;
    EXPECT_THROW(indicators::midpricedaily(db, st, 2, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::leadspan1daily(db, st, 2, 2, 3, 4, -999), IndicatorError);
    // An offset of 4 with a shift of 3 reads bar 5, past the newest bar.
    EXPECT_THROW(indicators::leadspan2daily(db, st, 2, 3, 4, -999), IndicatorError);
    EXPECT_THROW(indicators::lagspandaily(db, -1, 1, -999), IndicatorError);
    // A lagging span whose target lies past the newest bar returns the default, but one drawn
    // before bar 1 throws.
    EXPECT_THROW(indicators::lagspandaily(db, 3, -5, -999), IndicatorError); // drawn before bar 1, target inside
}

} // namespace ichimoku_test
