// Weekly and monthly series and their margin balances.
#include "store/periods.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/date.h"
#include "store/capped.h"
#include "store/layouts.h"
#include "store/margin_files.h"
#include "store/search.h"

namespace store {

namespace {

constexpr std::int64_t kNoDataVolume = Currency(-1).raw();

} // namespace

int yearmonth(double date)
{
    platform::YMD p = platform::dateparts(date);
    return p.year * 12 + p.month;
}

bool weekbegins(double before, double day)
{
    return day - before >= 7 || platform::weekday(day) <= platform::weekday(before);
}

bool monthbegins(double before, double day) { return yearmonth(day) != yearmonth(before); }

std::vector<Bar> groupbars(
    const std::vector<Bar>& daily, int n, const std::vector<std::uint8_t>& starts, std::vector<int>* capped_days)
{
    n = std::min({ n, static_cast<int>(daily.size()) - 1, static_cast<int>(starts.size()) - 1 });
    std::vector<int> firsts;
    for (int d = 1; d <= n; ++d)
        if (d == 1 || starts[static_cast<std::size_t>(d)] != 0)
            firsts.push_back(d);
    std::vector<Bar> out;
    groupbars(daily, n, firsts, out, capped_days);
    return out;
}

void groupbars(const std::vector<Bar>& daily, int n, const std::vector<int>& firsts, std::vector<Bar>& out,
    std::vector<int>* capped_days, int newest)
{
    n = std::min(n, static_cast<int>(daily.size()) - 1);
    const auto periods = static_cast<std::size_t>(std::upper_bound(firsts.begin(), firsts.end(), n) - firsts.begin());
    out.resize(periods + 1);
    const std::size_t skipped
        = newest > 0 && static_cast<std::size_t>(newest) < periods ? periods - static_cast<std::size_t>(newest) : 0;
    std::fill_n(out.begin(), skipped + 1, Bar {});
    const Bar* days = daily.data();
    for (std::size_t k = skipped; k < periods; ++k) {
        const int first = firsts[k];
        const int last = k + 1 < periods ? firsts[k + 1] - 1 : n;
        // The period opens as its first day; a day without data is passed over, and the first day with data
        // after a start without any gives the open. On raw values: this runs for every day of every stock loaded.
        Bar bar = days[first];
        for (int d = first + 1; d <= last; ++d) {
            const Bar& day = days[d];
            const std::int64_t volume = day.volume.raw();
            if (volume == kNoDataVolume)
                continue;
            if (bar.volume.raw() == kNoDataVolume) {
                bar.open = day.open;
                bar.high = day.high;
                bar.low = day.low;
                bar.close = day.close;
                bar.volume = day.volume;
                continue;
            }
            bar.high = std::max(bar.high, day.high);
            bar.low = std::min(bar.low, day.low);
            bar.close = day.close;
            std::int64_t sum = 0;
            if (__builtin_add_overflow(bar.volume.raw(), volume, &sum)) {
                bool capped = false;
                bar.volume = cappedsum(bar.volume, day.volume, capped);
                if (capped_days)
                    capped_days->push_back(d);
            } else {
                bar.volume = Currency::from_raw(sum);
            }
        }
        out[k + 1] = bar;
    }
}

std::vector<Bar> makeweeklybars(const std::vector<Bar>& daily, int n)
{
    std::vector<std::uint8_t> starts(daily.size(), 0);
    for (std::size_t d = 2; d < daily.size(); ++d)
        starts[d] = weekbegins(daily[d - 1].date, daily[d].date);
    return groupbars(daily, n, starts);
}

std::vector<Bar> makemonthlybars(const std::vector<Bar>& daily, int n)
{
    std::vector<std::uint8_t> starts(daily.size(), 0);
    for (std::size_t d = 2; d < daily.size(); ++d)
        starts[d] = monthbegins(daily[d - 1].date, daily[d].date);
    return groupbars(daily, n, starts);
}

namespace {

// Which week each usable margin slot goes on, the same for every stock of a reader's run of loads.
const SeriesReader::MarginPlan& marginplan(SeriesReader& reader, const std::vector<Bar>& weekly, int count, int first,
    int newest, int newest_slots, double last_day)
{
    SeriesReader::MarginPlan& plan = reader.marginplan();
    auto sameweeks = [&] {
        if (static_cast<int>(plan.week_dates.size()) != count + 1)
            return false;
        for (int k = 1; k <= count; ++k)
            if (plan.week_dates[static_cast<std::size_t>(k)] != weekly[static_cast<std::size_t>(k)].date)
                return false;
        return true;
    };
    if (plan.made && plan.first_file == first && plan.newest_file == newest && plan.newest_slots == newest_slots
        && plan.last_day == last_day && sameweeks())
        return plan;
    plan = SeriesReader::MarginPlan {};
    plan.first_file = first;
    plan.newest_file = newest;
    plan.newest_slots = newest_slots;
    plan.last_day = last_day;
    plan.week_dates.assign(1, 0);
    for (int k = 1; k <= count; ++k)
        plan.week_dates.push_back(weekly[static_cast<std::size_t>(k)].date);
    plan.reported.assign(static_cast<std::size_t>(count) + 1, 0);
    // The week that holds a date, as findweekofday places it: the last weekly bar that starts on or before it.
    auto weekof = [&](double date) {
        if (date < weekly[1].date)
            return 0;
        return floorsearch(count, [&](int k) {
            const double start = weekly[static_cast<std::size_t>(k)].date;
            return start < date ? -1 : start > date ? 1 : 0;
        });
    };
    for (int n = first; n <= newest; ++n) {
        const SeriesReader::Dates* dates = reader.margindates(n);
        if (!dates)
            continue;
        SeriesReader::MarginPlan::File file { n, plan.entries.size(), 0 };
        const int slots = n == newest ? newest_slots : kSlotsPerMarginFile;
        for (int i = 1; i <= slots; ++i) {
            const double date = (*dates)[static_cast<std::size_t>(i)];
            if (!isslotdate(date) || date > last_day)
                continue; // an empty slot, a damaged one, or one after the series
            const int k = weekof(date);
            plan.entries.push_back({ date, i, k, plan.reported[static_cast<std::size_t>(k)] == 0 });
            plan.reported[static_cast<std::size_t>(k)] = 1;
        }
        file.end = plan.entries.size();
        if (file.end > file.first)
            plan.files.push_back(file);
    }
    plan.made = true;
    return plan;
}

} // namespace

std::vector<MarginBar> makeweeklymargin(const Database& db, SeriesReader& reader, int r, const StockSeries& series,
    int& margin_file_found, std::vector<WeekReport>* reports)
{
    if (reports)
        reports->clear();
    const std::vector<Bar>& weekly = series.weekly_bars;
    const int count = series.weekly_count;
    // Element 0 gathers the slots dated before the first week: the balances the series starts with.
    std::vector<MarginBar> margin(static_cast<std::size_t>(count < 0 ? 0 : count) + 1);
    if (count < 1 || static_cast<int>(weekly.size()) <= count)
        return margin;
    // A report dated after the series' last day is not seen (a series loaded with an end date sees only what
    // was known by then), also when the newest-slot search found no slot of the newest file on or before that
    // day and kept its last one.
    const std::vector<Bar>& daily = series.daily_bars;
    const double last_day = series.daily_count >= 1 && series.daily_count < static_cast<int>(daily.size())
        ? daily[static_cast<std::size_t>(series.daily_count)].date
        : weekly[static_cast<std::size_t>(count)].date;
    const int s = lastmarginslot(db, reader, series, last_day, kNoValue, margin_file_found);
    if (s == kNoValue)
        return margin;
    const SeriesReader::MarginPlan& plan
        = marginplan(reader, weekly, count, firstmarginfile(db.sys_header), margin_file_found, s, last_day);
    static const std::string kNoBalances(kMarginRecordLength, '\0');
    for (const SeriesReader::MarginPlan::File& file : plan.files) {
        // A stock registered after an older file was made has no record in it: no balances that weeks.
        std::string_view balances = reader.marginrecord(file.file, r);
        if (balances.empty())
            balances = kNoBalances;
        for (std::size_t j = file.first; j < file.end; ++j) {
            const SeriesReader::MarginPlan::Slot& slot = plan.entries[j];
            std::int64_t raw[2];
            std::memcpy(
                raw, balances.data() + static_cast<std::size_t>(slot.slot - 1) * kMarginEntryLength, sizeof raw);
            const MarginBar report { slot.date, Currency::from_raw(raw[0]), Currency::from_raw(raw[1]) };
            // Of two reports in one week the later stands, unless it holds no balances.
            if (slot.first_in_week || raw[0] != 0 || raw[1] != 0)
                margin[static_cast<std::size_t>(slot.week)] = report;
            if (reports && slot.week >= 1)
                reports->push_back({ slot.week, report });
        }
    }
    if (reports) {
        // Only the weeks of more than one report, each week's in the order taken above.
        std::stable_sort(
            reports->begin(), reports->end(), [](const WeekReport& a, const WeekReport& b) { return a.week < b.week; });
        std::vector<WeekReport> shared;
        for (std::size_t i = 0; i < reports->size(); ++i) {
            const int week = (*reports)[i].week;
            const bool alone = (i == 0 || (*reports)[i - 1].week != week)
                && (i + 1 == reports->size() || (*reports)[i + 1].week != week);
            if (!alone)
                shared.push_back((*reports)[i]);
        }
        *reports = std::move(shared);
    }
    // A week without a report carries the week before's, the newest weeks too, whose report is not in yet (a
    // drop to 0 would read as balances cleared); a report without balances carries the week before's balances
    // under its own date.
    for (int k = 1; k <= count; ++k) {
        MarginBar& m = margin[static_cast<std::size_t>(k)];
        const MarginBar& before = margin[static_cast<std::size_t>(k - 1)];
        if (!plan.reported[static_cast<std::size_t>(k)]) {
            m = before;
        } else if (m.sell == Currency(0) && m.buy == Currency(0)) {
            m.sell = before.sell;
            m.buy = before.buy;
        }
    }
    margin[0] = MarginBar {};
    return margin;
}

std::vector<MarginBar> makemonthlymargin(
    const std::vector<Bar>& weekly, int weekly_count, const std::vector<MarginBar>& weekly_margin, int monthly_count)
{
    const int n = std::min(weekly_count, static_cast<int>(weekly.size()) - 1);
    std::vector<int> months;
    months.reserve(static_cast<std::size_t>(std::max(n, 0)));
    // The month of each week's date, worked out again only when a date leaves the month known.
    int month = 0;
    double month_from = 0;
    double month_to = 0;
    for (int k = 1; k <= n; ++k) {
        const double date = weekly[static_cast<std::size_t>(k)].date;
        if (k == 1 || date < month_from || date >= month_to) {
            platform::YMD p = platform::dateparts(date);
            month = p.year * 12 + p.month;
            month_from = platform::makedate(p.year, p.month, 1);
            month_to = platform::makedate(p.year, p.month + 1, 1);
        }
        months.push_back(month);
    }
    return makemonthlymargin(months, weekly_count, weekly_margin, monthly_count);
}

std::vector<MarginBar> makemonthlymargin(const std::vector<int>& week_months, int weekly_count,
    const std::vector<MarginBar>& weekly_margin, int monthly_count)
{
    std::vector<MarginBar> out(static_cast<std::size_t>(monthly_count < 0 ? 0 : monthly_count) + 1);
    const int n
        = std::min({ weekly_count, static_cast<int>(week_months.size()), static_cast<int>(weekly_margin.size()) - 1 });
    int m = 0;
    for (int k = 1; k <= n; ++k) {
        const MarginBar& wm = weekly_margin[static_cast<std::size_t>(k)];
        const int month = week_months[static_cast<std::size_t>(k - 1)];
        if (k == 1 || month != week_months[static_cast<std::size_t>(k - 2)]) {
            if (++m > monthly_count)
                break;
            out[static_cast<std::size_t>(m)] = wm;
        } else if (wm.sell != Currency(0) || wm.buy != Currency(0)) {
            out[static_cast<std::size_t>(m)].sell = wm.sell;
            out[static_cast<std::size_t>(m)].buy = wm.buy;
        }
    }
    return out;
}

} // namespace store
