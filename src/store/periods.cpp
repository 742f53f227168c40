// Weekly and monthly series and their margin balances.
#include "store/periods.h"

#include <algorithm>
#include <cstring>

#include "platform/date.h"
#include "store/margin_files.h"

namespace store {

namespace {

void merge(Bar& bar, const Bar& day)
{
    if (!day.hasdata())
        return;
    if (!bar.hasdata()) {
        // The period's first day with data opens it; its date stays the period's first day.
        bar.open = day.open;
        bar.high = day.high;
        bar.low = day.low;
        bar.close = day.close;
        bar.volume = day.volume;
        return;
    }
    if (day.high > bar.high)
        bar.high = day.high;
    if (day.low < bar.low)
        bar.low = day.low;
    bar.close = day.close;
    bar.volume += day.volume;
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

std::vector<Bar> groupbars(const std::vector<Bar>& daily, int n, const std::vector<std::uint8_t>& starts)
{
    n = std::min({ n, static_cast<int>(daily.size()) - 1, static_cast<int>(starts.size()) - 1 });
    std::vector<Bar> out;
    out.reserve(static_cast<std::size_t>(n < 0 ? 0 : n) / 4 + 2);
    out.emplace_back();
    for (int d = 1; d <= n; ++d) {
        const Bar& day = daily[static_cast<std::size_t>(d)];
        if (d == 1 || starts[static_cast<std::size_t>(d)] != 0)
            out.push_back(day);
        else
            merge(out.back(), day);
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
    std::vector<MarginBar> margin(static_cast<std::size_t>(count < 0 ? 0 : count) + 1);
    if (count < 1 || static_cast<int>(weekly.size()) <= count)
        return margin;
    int s = findlastmarginslot(db, reader, second, kNoValue);
    if (s == kNoValue)
        return margin;
    const int first = db.sys_header.first_margin_file;
    const int newest = db.margin_file_found;
    const long last = static_cast<long>(newest - first) * kSlotsPerMarginFile + s;
    const double first_week = weekly[1].date;
    long skip = 0;
    bool started = false;
    static const std::string kNoBalances(kMarginRecordLength, '\0');
    for (int n = first; n <= newest; ++n) {
        const long b = static_cast<long>(n - first) * kSlotsPerMarginFile;
        static const SeriesReader::Dates kNoDates {};
        const SeriesReader::Dates* dates = reader.margindates(n);
        if (!dates)
            dates = &kNoDates;
        const bool has_length = reader.marginlength(n) != 0;
        std::string_view balances = reader.marginrecord(n, r);
        if (balances.empty())
            balances = kNoBalances;
        for (int i = 1; i <= kSlotsPerMarginFile; ++i) {
            const double date = (*dates)[static_cast<std::size_t>(i)];
            if (!started && first_week > date) {
                if (has_length)
                    ++skip;
                continue;
            }
            if (!started && skip != 0 && n != 1)
                --skip;
            started = true;
            const long k = b + i - skip;
            if (k < 1 || k > count)
                return margin;
            std::int64_t raw[2];
            std::memcpy(raw, balances.data() + static_cast<std::size_t>(i - 1) * kMarginEntryLength, sizeof raw);
            MarginBar& m = margin[static_cast<std::size_t>(k)];
            m = { date, Currency::from_raw(raw[0]), Currency::from_raw(raw[1]) };
            if (k > 1 && m.sell == Currency(0) && m.buy == Currency(0)) {
                m.sell = margin[static_cast<std::size_t>(k - 1)].sell;
                m.buy = margin[static_cast<std::size_t>(k - 1)].buy;
            }
            if (b + i >= last || k >= count)
                return margin;
        }
    }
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
