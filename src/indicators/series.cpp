// The series accessor: which array, count and display position each of the six series reads.
#include "indicators/series.h"

#include <string>

namespace indicators {

SeriesView::SeriesView(const store::Database& db, Series series)
{
    switch (series) {
    case Series::daily:
        bars_ = &db.daily_bars;
        break;
    case Series::weekly:
        bars_ = &db.weekly_bars;
        break;
    case Series::monthly:
        bars_ = &db.monthly_bars;
        break;
    case Series::second:
        bars_ = &db.second_daily_bars;
        break;
    case Series::second_weekly:
        bars_ = &db.second_weekly_bars;
        break;
    case Series::second_monthly:
        bars_ = &db.second_monthly_bars;
        break;
    }
    switch (series) {
    case Series::daily:
    case Series::second:
        count_ = db.daily_count;
        pos_ = db.daily_pos;
        break;
    case Series::weekly:
    case Series::second_weekly:
        count_ = db.weekly_count;
        pos_ = db.weekly_pos;
        break;
    case Series::monthly:
    case Series::second_monthly:
        count_ = db.monthly_count;
        pos_ = db.monthly_pos;
        break;
    }
}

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
    const int stop = memo_bar_ < i ? memo_bar_ : 0;
    int j = i - 1;
    while (j > stop && !(*bars_)[static_cast<std::size_t>(j)].hasdata())
        --j;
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
