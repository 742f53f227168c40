// The daily display position rule, as a table of bar series.
#include <gtest/gtest.h>

#include "store/display_position.h"

namespace display_position_test {

using namespace store;

// Checks the rule that picks the daily bar a chart opens on against a table of short bar series.
// Each case puts its bars after an empty bar 0, makes slot 2 the current stock with the case's
// deleted flag, sets the count and the previous position, and compares what adjustdaypos returns.
// Cases with keep 0 start from n. Cases with keep −1 start from the previous position, or from n
// when it is 0.
TEST(AdjustDayPos, TableOfSeries)
{
    // A bar is {close, volume}: open, high and low equal the close; volume −1 marks a day without data.
    using Series = std::vector<std::pair<double, double>>;
    const Series active { { 10, 5 }, { 11, 5 }, { 12, 5 }, { 13, 5 }, { 14, 5 } };
    const Series flat_end { { 10, 5 }, { 11, 5 }, { 12, 5 }, { 12, 5 }, { 12, 5 } };
    // Not const because the loop below appends ten days without data after a day of volume 500, so
    // the last day with data is bar 2 of 12.
    Series delisted { { 10, 5 }, { 11, 500 } };
    for (int i = 0; i < 10; ++i)
        delisted.push_back({ 0, -1 });
    const Series never_traded { { 0, -1 }, { 0, 0 }, { 0, -1 } };
    // Bars 2 and 3 have no data, so a kept position of 2 or 3 must land on bar 4, the next day
    // with data.
    const Series gap { { 10, 5 }, { 0, -1 }, { 0, -1 }, { 12, 5 }, { 13, 5 } };
    // With the count cut to 3 in its case, bar 3 lacks data, so bar 2 is the last day with data.
    const Series tail { { 10, 5 }, { 11, 5 }, { 0, -1 }, { 0, -1 } };
    struct Case {
        const char* name;
        Series bars;
        int count; // daily_count (the array may hold more bars)
        bool deleted;
        // 0 starts from n; −1 keeps daily_pos_prev when it is above 0.
        int keep;
        int prev;
        int n;
        int expected;
    } cases[] = {
        { "latest bar of an active stock", active, 5, false, 0, 3, 5, 5 },
        { "repeated newest bars", flat_end, 5, false, 0, 0, 5, 3 },
        { "repeats at the start never go below 2", { { 1, 1 }, { 1, 1 }, { 1, 1 } }, 3, false, 0, 0, 2, 2 },
        { "a single bar", { { 1, 1 } }, 1, false, 0, 0, 1, 1 },
        { "deleted stock: its last day with volume", delisted, 12, true, 0, 0, 12, 2 },
        // Data that has ended opens on its last day with data, not on the first day without (prices 0).
        { "the same series when not deleted: its last day with data", delisted, 12, false, 0, 0, 12, 2 },
        { "ended data with repeats before its end", { { 10, 5 }, { 11, 5 }, { 11, 5 }, { 0, -1 } }, 4, false, 0, 0, 4,
            2 },
        { "no day with data at all stays where it is", { { 0, -1 }, { 0, -1 } }, 2, false, 0, 0, 2, 2 },
        { "deleted stock that never traded", never_traded, 3, true, 0, 0, 3, 1 },
        { "repeats compare the five values, not dates", { { 1, 2 }, { 3, 4 }, { 3, 4 } }, 3, false, 0, 0, 3, 2 },
        { "keep, nothing shown before", active, 5, false, -1, 0, 5, 5 },
        { "keep: the previous position", active, 5, false, -1, 3, 5, 3 },
        { "keep: moved past days without data", gap, 5, false, -1, 2, 5, 4 },
        { "keep: previous position past the cut stays inside the series", active, 3, false, -1, 5, 3, 3 },
        { "keep: no data to the end goes back to the last day with data", tail, 3, false, -1, 3, 2, 2 },
        { "keep: a position in a gap moves forward to data", gap, 5, false, -1, 3, 5, 4 },
        { "position past the series is brought inside", active, 4, false, 0, 0, 50, 4 },
        { "position below 1 is brought inside", active, 5, false, 0, 0, 0, 1 },
        { "no bars at all", {}, 0, false, 0, 0, 5, 0 },
    };
    for (const auto& c : cases) {
        Database db;
        // Bar 0 is a blank, so bar k of a case sits at index k, the 1-based numbering that
        // positions use.
        db.chart.daily_bars.assign(1, Bar {});
        for (const auto& [close, volume] : c.bars) {
            Bar b;
            // Dates rise by one per bar, so repeated bars differ only in date and the repeat rule
            // has to ignore it.
            b.date = 45000 + static_cast<double>(db.chart.daily_bars.size());
            b.open = b.high = b.low = b.close = Currency::from_double(close);
            b.volume = Currency::from_double(volume);
            db.chart.daily_bars.push_back(b);
        }
        // Set apart from the array so a case can cut the series short, as the past-the-cut case
        // does with 3 of 5 bars.
        db.chart.daily_count = c.count;
        db.daily_pos_prev = c.prev;
        db.stock_table.resize(3);
        // The rule reads the deleted flag of the stock in the current slot, which is index 2 of
        // this three-entry table.
        db.stock_table[2].deleted = c.deleted ? -1 : 0;
        db.cur_slot.index = 2;
        EXPECT_EQ(adjustdaypos(db, c.n, c.keep), c.expected) << c.name;
    }
}

} // namespace display_position_test
