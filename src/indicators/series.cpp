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

void SeriesView::throw_outside(int i) const
{
    throw IndicatorError(
        "bar " + std::to_string(i) + " lies outside the series of " + std::to_string(count_) + " bars");
}

} // namespace indicators
