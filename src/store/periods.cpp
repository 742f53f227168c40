// Weekly and monthly series and their margin balances.
#include "store/periods.h"

#include <algorithm>
#include <cstring>

#include "platform/date.h"
#include "store/capped.h"
#include "store/layouts.h"
#include "store/margin_files.h"
#include "store/search.h"

namespace store {

namespace {

// Merges a day into its period's bar; false when the summed volume had to be capped.
bool merge(Bar& bar, const Bar& day)
{
    if (!day.hasdata())
        return true;
    if (!bar.hasdata()) {
        // The period's first day with data opens it; its date stays the period's first day.
        bar.open = day.open;
        bar.high = day.high;
        bar.low = day.low;
        bar.close = day.close;
        bar.volume = day.volume;
        return true;
    }
    if (day.high > bar.high)
        bar.high = day.high;
    if (day.low < bar.low)
        bar.low = day.low;
    bar.close = day.close;
    bool capped = false;
    bar.volume = cappedsum(bar.volume, day.volume, capped);
    return !capped;
}

int yearmonth(double date)
{
    platform::YMD p = platform::dateparts(date);
    return p.year * 12 + p.month;
}

} // namespace

bool weekbegins(double before, double day)
{
    return day - before >= 7 || platform::weekday(day) <= platform::weekday(before);
}

bool monthbegins(double before, double day) { return yearmonth(day) != yearmonth(before); }

std::vector<Bar> groupbars(
    const std::vector<Bar>& daily, int n, const std::vector<std::uint8_t>& starts, std::vector<int>* capped_days)
{
    n = std::min({ n, static_cast<int>(daily.size()) - 1, static_cast<int>(starts.size()) - 1 });
    std::vector<Bar> out;
    out.reserve(static_cast<std::size_t>(n < 0 ? 0 : n) / 4 + 2);
    out.emplace_back();
    for (int d = 1; d <= n; ++d) {
        const Bar& day = daily[static_cast<std::size_t>(d)];
        if (d == 1 || starts[static_cast<std::size_t>(d)] != 0)
            out.push_back(day);
        else if (!merge(out.back(), day) && capped_days)
            capped_days->push_back(d);
    }
    return out;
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

std::vector<MarginBar> makeweeklymargin(Database& db, SeriesReader& reader, int r, bool second)
{
    const std::vector<Bar>& weekly = second ? db.second_weekly_bars : db.weekly_bars;
    const int count = db.weekly_count;
    // Element 0 gathers the slots dated before the first week: the balances the series starts with.
    std::vector<MarginBar> margin(static_cast<std::size_t>(count < 0 ? 0 : count) + 1);
    if (count < 1 || static_cast<int>(weekly.size()) <= count)
        return margin;
    const int s = findlastmarginslot(db, reader, second, kNoValue);
    if (s == kNoValue)
        return margin;
    const int first = db.sys_header.first_margin_file;
    const int newest = db.margin_file_found;
    // A report dated after the series' last day is not seen, also when the newest-slot search found no slot
    // of the newest file on or before the last week and kept its last one.
    const std::vector<Bar>& daily = second ? db.second_daily_bars : db.daily_bars;
    const double last_day = db.daily_count >= 1 && db.daily_count < static_cast<int>(daily.size())
        ? daily[static_cast<std::size_t>(db.daily_count)].date
        : weekly[static_cast<std::size_t>(count)].date;
    // The week that holds a date, as findweekofday places it: the last weekly bar that starts on or before it.
    auto weekof = [&](double date) {
        if (date < weekly[1].date)
            return 0;
        return floorsearch(count, [&](int k) {
            const double start = weekly[static_cast<std::size_t>(k)].date;
            return start < date ? -1 : start > date ? 1 : 0;
        });
    };
    std::vector<std::uint8_t> reported(margin.size(), 0); // weeks with a slot of their own
    int last_week = -1;
    static const std::string kNoBalances(kMarginRecordLength, '\0');
    for (int n = first; n <= newest; ++n) {
        const SeriesReader::Dates* dates = reader.margindates(n);
        if (!dates)
            continue;
        // A stock registered after an older file was made has no record in it: no balances that weeks.
        std::string_view balances = reader.marginrecord(n, r);
        if (balances.empty())
            balances = kNoBalances;
        const int slots = n == newest ? s : kSlotsPerMarginFile;
        for (int i = 1; i <= slots; ++i) {
            const double date = (*dates)[static_cast<std::size_t>(i)];
            if (!isslotdate(date) || date > last_day)
                continue; // an empty slot, a damaged one, or one after the series
            std::int64_t raw[2];
            std::memcpy(raw, balances.data() + static_cast<std::size_t>(i - 1) * kMarginEntryLength, sizeof raw);
            const MarginBar slot { date, Currency::from_raw(raw[0]), Currency::from_raw(raw[1]) };
            const int k = weekof(date);
            MarginBar& m = margin[static_cast<std::size_t>(k)];
            // Of two reports in one week the later stands, unless it holds no balances.
            if (!reported[static_cast<std::size_t>(k)] || slot.sell != Currency(0) || slot.buy != Currency(0))
                m = slot;
            reported[static_cast<std::size_t>(k)] = 1;
            last_week = std::max(last_week, k);
        }
    }
    // Up to the week of the newest usable slot, a week without a report carries the week before's, and a
    // report without balances the week before's balances under its own date.
    for (int k = 1; k <= last_week; ++k) {
        MarginBar& m = margin[static_cast<std::size_t>(k)];
        const MarginBar& before = margin[static_cast<std::size_t>(k - 1)];
        if (!reported[static_cast<std::size_t>(k)]) {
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
    std::vector<MarginBar> out(static_cast<std::size_t>(monthly_count < 0 ? 0 : monthly_count) + 1);
    int n = std::min({ weekly_count, static_cast<int>(weekly.size()) - 1, static_cast<int>(weekly_margin.size()) - 1 });
    int m = 0;
    int month_before = 0;
    // The month of each week's date, worked out again only when a date leaves the month known.
    int month = 0;
    double month_from = 0;
    double month_to = 0;
    for (int k = 1; k <= n; ++k) {
        const MarginBar& wm = weekly_margin[static_cast<std::size_t>(k)];
        const double date = weekly[static_cast<std::size_t>(k)].date;
        if (k == 1 || date < month_from || date >= month_to) {
            platform::YMD p = platform::dateparts(date);
            month = p.year * 12 + p.month;
            month_from = platform::makedate(p.year, p.month, 1);
            month_to = platform::makedate(p.year, p.month + 1, 1);
        }
        if (k == 1 || month != month_before) {
            if (++m > monthly_count)
                break;
            out[static_cast<std::size_t>(m)] = wm;
        } else if (wm.sell != Currency(0) || wm.buy != Currency(0)) {
            out[static_cast<std::size_t>(m)].sell = wm.sell;
            out[static_cast<std::size_t>(m)].buy = wm.buy;
        }
        month_before = month;
    }
    return out;
}

} // namespace store
