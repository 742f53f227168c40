// The daily display position.
#include "store/display_position.h"

#include <algorithm>

namespace store {

namespace {

bool repeats(const Bar& a, const Bar& b)
{
    return a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close && a.volume == b.volume;
}

} // namespace

int adjustdaypos(const Database& db, int n, int keep_display_date)
{
    return adjustdaypos(db, n, keep_display_date, db.chart.daily_count);
}

int adjustdaypos(const Database& db, int n, int keep_display_date, int count)
{
    // last is the smaller of count and the highest index of daily_bars, since element 0 is not a
    // bar; a count below 1 or a table of one element gives 0.
    const int last = std::min(count, static_cast<int>(db.chart.daily_bars.size()) - 1);
    if (last < 1)
        return 0;
    n = std::clamp(n, 1, last);
    auto bar = [&](int i) -> const Bar& { return db.chart.daily_bars[static_cast<std::size_t>(i)]; };
    // The latest bar with data at or before r; r itself when none is.
    auto withdata = [&](int r) {
        int j = r;
        while (j > 1 && !bar(j).hasdata())
            --j;
        return bar(j).hasdata() ? j : r;
    };
    int r = n;
    if (keep_display_date != 0) {
        if (db.daily_pos_prev != 0)
            r = std::clamp(db.daily_pos_prev, 1, last);
        // Walks forward to a bar with data, stopping on reaching n or last, so a kept date from
        // before n moves no further than n.
        while (!bar(r).hasdata() && r != n && r < last)
            ++r;
        return withdata(r);
    }
    const int cur = db.cur_slot.index;
    bool deleted = cur >= 1 && cur < static_cast<int>(db.stock_table.size())
        && db.stock_table[static_cast<std::size_t>(cur)].deleted != 0;
    if (deleted)
        while (bar(r).volume <= Currency(0) && r > 1)
            --r;
    r = withdata(r);
    // Bar 1 is never compared, because the walk stops once r is 2; with bars 5, 6 and 7 equal in
    // all five values, r = 7 becomes 5.
    while (r > 2 && repeats(bar(r - 1), bar(r)))
        --r;
    return r;
}

} // namespace store
