// The series cut at a day, one stock's and the store's two.
#include "store/series_cut.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "store/periods.h"

namespace store {

namespace {

bool samemargin(const MarginBar& a, const MarginBar& b)
{
    return a.date == b.date && a.sell == b.sell && a.buy == b.buy;
}

} // namespace

SeriesCut::SeriesCut(const StockSeries& loaded, int last, SeriesParts parts)
    : loaded_(loaded)
    , last_(last)
    , parts_(parts)
    , weekly_margin_full_(parts.margins ? loaded.weekly_margin : std::vector<MarginBar> {})
    , week_reports_(parts.margins ? loaded.week_reports : std::vector<WeekReport> {})
{
    if (last < 0 || static_cast<std::size_t>(last) >= std::max<std::size_t>(loaded.daily_bars.size(), 1))
        throw std::invalid_argument("a cut at day " + std::to_string(last) + " of a series of "
            + std::to_string(loaded.daily_bars.size()) + " bars");
    daily_full_.reserve(static_cast<std::size_t>(last) + 1);
    reset();
}

void SeriesCut::moveto(int d)
{
    if (d < 0 || d > last_)
        throw std::logic_error("series cut moved outside its days");
    if (d < at_)
        reset();
    while (at_ < d) {
        ++at_;
        advance(at_, at_ == d);
    }
}

void SeriesCut::reset()
{
    at_ = 0;
    for (std::vector<Bar>* v : { &cut_.daily_bars, &cut_.weekly_bars, &cut_.monthly_bars })
        v->assign(1, Bar {});
    for (std::vector<MarginBar>* v : { &cut_.weekly_margin, &cut_.monthly_margin })
        v->assign(1, MarginBar {});
    cut_.daily_count = cut_.weekly_count = cut_.monthly_count = 0;
    weekly_.start = monthly_.start = 0;
    weekly_.grouped = monthly_.grouped = 0;
    monthly_margin_due_ = false;
    week_of_.assign(1, 0);
    month_of_.assign(1, 0);
}

void SeriesCut::advance(int d, bool now)
{
    const std::size_t i = static_cast<std::size_t>(d);
    if (daily_full_.size() <= i) {
        const auto from = loaded_.daily_bars.begin() + static_cast<std::ptrdiff_t>(daily_full_.size());
        daily_full_.insert(daily_full_.end(), from, loaded_.daily_bars.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    cut_.daily_bars.push_back(daily_full_[i]);
    if (parts_.weekly || parts_.margins)
        step(d, weekly_, weekbegins, now);
    if (parts_.monthly)
        step(d, monthly_, monthbegins, now);
    const bool weeks_moved = static_cast<int>(cut_.weekly_bars.size()) - 1 != cut_.weekly_count;
    const bool months_moved = static_cast<int>(cut_.monthly_bars.size()) - 1 != cut_.monthly_count;
    cut_.daily_count = d;
    cut_.weekly_count = static_cast<int>(cut_.weekly_bars.size()) - 1;
    cut_.monthly_count = static_cast<int>(cut_.monthly_bars.size()) - 1;
    week_of_.push_back(cut_.weekly_count);
    month_of_.push_back(cut_.monthly_count);
    if (!parts_.margins)
        return;
    const bool last_week_changed = cutmargin(d);
    monthly_margin_due_ = monthly_margin_due_ || weeks_moved || months_moved || last_week_changed;
    // The months' balances read only the weeks' dates and balances: made once where the move stops.
    if (now && monthly_margin_due_) {
        cut_.monthly_margin
            = makemonthlymargin(cut_.weekly_bars, cut_.weekly_count, cut_.weekly_margin, cut_.monthly_count);
        monthly_margin_due_ = false;
    }
}

// Day d joins the periods as the loader groups them: it begins a period or is merged into the last one.
void SeriesCut::step(int d, Periods& p, bool (*begins)(double, double), bool now)
{
    const std::size_t i = static_cast<std::size_t>(d);
    if (d == 1 || begins(daily_full_[i - 1].date, daily_full_[i].date)) {
        // The period before ends with the day before: its bar is grouped whole before the next one begins.
        if (p.start >= 1 && p.grouped < d - 1)
            regroup(p, d - 1);
        p.bars->push_back(daily_full_[i]);
        p.start = d;
        p.grouped = d;
        return;
    }
    if (now)
        regroup(p, d);
}

// The last period's bar grouped from its days start..d (its date, the first day's, is the same however far).
void SeriesCut::regroup(Periods& p, int d)
{
    const auto first = daily_full_.begin() + p.start - 1; // element 0 of the slice is not read
    slice_.assign(first, daily_full_.begin() + d + 1);
    no_starts_.assign(slice_.size(), 0);
    p.bars->back() = groupbars(slice_, d - p.start + 1, no_starts_)[1];
    p.grouped = d;
}

// The balances of the weeks up to the cut's last, as loaded (weeks the load held none for hold 0), the last
// week's report only once the cut reaches its date. True when the last week's balances changed.
bool SeriesCut::cutmargin(int d)
{
    std::vector<MarginBar>& cut = cut_.weekly_margin;
    const auto loaded
        = [&](std::size_t w) { return w < weekly_margin_full_.size() ? weekly_margin_full_[w] : MarginBar {}; };
    while (static_cast<int>(cut.size()) <= cut_.weekly_count)
        cut.push_back(loaded(cut.size()));
    const std::size_t w = static_cast<std::size_t>(cut_.weekly_count);
    if (w < 1)
        return false;
    const double day = daily_full_[static_cast<std::size_t>(d)].date;
    const MarginBar report = loaded(w);
    MarginBar seen = report.date > day ? cut[w - 1] : report;
    const auto [from, to]
        = std::equal_range(week_reports_.begin(), week_reports_.end(), WeekReport { static_cast<int>(w), {} },
            [](const WeekReport& a, const WeekReport& b) { return a.week < b.week; });
    if (from != to) {
        // The week's balance as the load makes it from its reports known by d: of those, the later with balances,
        // and the week before's balances for a report without any.
        bool any = false;
        for (auto r = from; r != to && r->report.date <= day; ++r) {
            if (!any || r->report.sell != Currency(0) || r->report.buy != Currency(0))
                seen = r->report;
            any = true;
        }
        if (!any) {
            seen = cut[w - 1];
        } else if (seen.sell == Currency(0) && seen.buy == Currency(0)) {
            seen.sell = cut[w - 1].sell;
            seen.buy = cut[w - 1].buy;
        }
    }
    if (samemargin(cut[w], seen))
        return false;
    cut[w] = seen;
    return true;
}

StoreCut::StoreCut(const Database& db, int last, SeriesParts chart_parts, SeriesParts second_parts)
    : chart_(db.chart, last, chart_parts)
    , second_(
          db.second, std::clamp(static_cast<int>(db.second.daily_bars.size()) - 1, 0, std::max(last, 0)), second_parts)
{
    if (last < 1 || last > db.chart.daily_count)
        throw std::invalid_argument("a store cut at day " + std::to_string(last) + " of a series of "
            + std::to_string(db.chart.daily_count) + " days");
}

void StoreCut::moveto(int d)
{
    if (exchanged_ || d < 1 || d > chart_.last())
        throw std::logic_error("store cut moved while in the store or outside its days");
    chart_.moveto(d);
    second_.moveto(std::min(d, second_.last()));
    daily_pos_ = chart_.series().daily_count;
    weekly_pos_ = chart_.series().weekly_count;
    monthly_pos_ = chart_.series().monthly_count;
}

void StoreCut::exchange(Database& db)
{
    exchanged_ = !exchanged_;
    std::swap(db.chart, chart_.series());
    std::swap(db.second, second_.series());
    std::swap(db.daily_pos, daily_pos_);
    std::swap(db.weekly_pos, weekly_pos_);
    std::swap(db.monthly_pos, monthly_pos_);
}

CutInPlace::CutInPlace(StoreCut& cut, Database& db)
    : cut_(cut)
    , db_(db)
{
    cut_.exchange(db_);
}

CutInPlace::~CutInPlace() { cut_.exchange(db_); }

} // namespace store
