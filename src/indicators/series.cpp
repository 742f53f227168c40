// The series accessor: which array, count and display position each of the six series reads.
#include "indicators/series.h"

#include <string>

namespace indicators {

// Chart daily bars are also the fallback: Series::daily breaks out of the switch, as would any
// value outside the listed enumerators.
const std::vector<Bar>& seriesbars(const store::Database& db, Series series)
{
    switch (series) {
    case Series::weekly:
        return db.chart.weekly_bars;
    case Series::monthly:
        return db.chart.monthly_bars;
    case Series::second:
        return db.second.daily_bars;
    case Series::second_weekly:
        return db.second.weekly_bars;
    case Series::second_monthly:
        return db.second.monthly_bars;
    case Series::daily:
        break;
    }
    return db.chart.daily_bars;
}

int seriescount(const store::Database& db, Series series)
{
    switch (series) {
    case Series::weekly:
        return db.chart.weekly_count;
    case Series::monthly:
        return db.chart.monthly_count;
    case Series::second:
        return db.second.daily_count;
    case Series::second_weekly:
        return db.second.weekly_count;
    case Series::second_monthly:
        return db.second.monthly_count;
    case Series::daily:
        break;
    }
    return db.chart.daily_count;
}

// The second stock's weekly and monthly series share the chart's display positions, and
// Series::second shares the daily one.
int seriespos(const store::Database& db, Series series)
{
    switch (series) {
    case Series::weekly:
    case Series::second_weekly:
        return db.weekly_pos;
    case Series::monthly:
    case Series::second_monthly:
        return db.monthly_pos;
    case Series::daily:
    case Series::second:
        break;
    }
    return db.daily_pos;
}

// The view keeps the address of the database's bar array, so the database must outlive it. The
// count and position are fixed when the view is built.
SeriesView::SeriesView(const store::Database& db, Series series)
    : bars_(&seriesbars(db, series))
    , count_(seriescount(db, series))
    , pos_(seriespos(db, series))
{
}

// Keeps the stored bar's other fields but takes open, high, low and close from the latest earlier
// bar with data. With no such bar, the stored bar comes back unchanged.
Bar SeriesView::held(int i) const
{
    Bar bar = stored(i);
    int from = latest_with_data_before(i);
    if (from > 0) {
        const Bar& source = (*bars_)[static_cast<std::size_t>(from)];
        bar.open = source.open;
        bar.high = source.high;
        bar.low = source.low;
        bar.close = source.close;
    }
    return bar;
}

// i is a bar without data inside the series; bars 1 .. i − 1 exist.
int SeriesView::latest_with_data_before(int i) const
{
    if (memo_bar_ == i)
        return memo_source_;
    // Resumes from the previous answer when that bar lies below i. Example: bar 10 had source 7;
    // asking for 12 scans only bar 11, and if 11 has no data the answer is 7.
    const int stop = memo_bar_ < i ? memo_bar_ : 0;
    int j = i - 1;
    while (j > stop && !(*bars_)[static_cast<std::size_t>(j)].hasdata())
        --j;
    // With no bar with data above stop, the result is the earlier source when resuming, otherwise
    // 0 (none). Index 0 is never read.
    int source = j > stop ? j : (stop > 0 ? memo_source_ : 0);
    memo_bar_ = i;
    memo_source_ = source;
    return source;
}

void SeriesView::throw_outside(int i) const
{
    throw IndicatorError(
        "bar " + std::to_string(i) + " lies outside the series of " + std::to_string(count_) + " bars");
}

} // namespace indicators
