// The series loader as it was before the one-pass loading: days appended one by one, weeks and months grouped
// from per-day start flags, each margin slot placed by a binary search. Kept only to check that the faster
// loader gives the same series, counts, positions and notes.
#pragma once

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/date.h"
#include "store/capped.h"
#include "store/display_position.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/margin_files.h"
#include "store/periods.h"
#include "store/search.h"
#include "store/series.h"
#include "store/trend_lines.h"

namespace reference {

using namespace store;

namespace detail {

// Merges a day into its period's bar; false when the summed volume had to be capped.
inline bool merge(Bar& bar, const Bar& day)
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

inline int yearmonth(double date)
{
    platform::YMD p = platform::dateparts(date);
    return p.year * 12 + p.month;
}

// Where periods begin among dates[1..n]: starts[d] is 1 at a day that begins one.
template <typename Begins> std::vector<std::uint8_t> startsof(const std::vector<double>& dates, Begins begins)
{
    std::vector<std::uint8_t> starts(dates.size(), 0);
    for (std::size_t d = 1; d < dates.size(); ++d)
        starts[d] = d == 1 || begins(dates[d - 1], dates[d]);
    return starts;
}

inline std::vector<Bar> oldgroupbars(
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

inline std::vector<MarginBar> oldweeklymargin(Database& db, SeriesReader& reader, int r, bool second)
{
    const StockSeries& series = second ? db.second : db.chart;
    const std::vector<Bar>& weekly = series.weekly_bars;
    const int count = series.weekly_count;
    // Element 0 gathers the slots dated before the first week: the balances the series starts with.
    std::vector<MarginBar> margin(static_cast<std::size_t>(count < 0 ? 0 : count) + 1);
    if (count < 1 || static_cast<int>(weekly.size()) <= count)
        return margin;
    // A report dated after the series' last day is not seen, also when the newest-slot search found no slot
    // of the newest file on or before that day and kept its last one.
    const std::vector<Bar>& daily = series.daily_bars;
    const double last_day = series.daily_count >= 1 && series.daily_count < static_cast<int>(daily.size())
        ? daily[static_cast<std::size_t>(series.daily_count)].date
        : weekly[static_cast<std::size_t>(count)].date;
    const int s = lastmarginslot(db, reader, series, last_day, kNoValue, db.margin_file_found);
    if (s == kNoValue)
        return margin;
    const int first = db.sys_header.first_margin_file;
    const int newest = db.margin_file_found;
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
        }
    }
    // A week without a report carries the week before's, the weeks after the newest report too, and a report
    // without balances the week before's balances under its own date.
    for (int k = 1; k <= count; ++k) {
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

inline std::vector<MarginBar> oldmonthlymargin(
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

enum class Member { Daily, DayWeek, Full, Second };

inline std::string mastercode(const Database& db, int index)
{
    if (index < 2 || index > db.stock_count || index >= static_cast<int>(db.stock_table.size()))
        return {};
    return db.stock_table[static_cast<std::size_t>(index)].code;
}

// Adds a file to a list of the load, once.
inline void note(std::vector<std::filesystem::path>& files, const std::filesystem::path& path)
{
    if (std::find(files.begin(), files.end(), path) == files.end())
        files.push_back(path);
}

// The bars of one load with the price file each day came from (files[d] for bar d), so that a value capped
// later names its file.
struct Days {
    std::vector<Bar>& bars;
    std::vector<int> files;
    SeriesReader& reader;
    SeriesLoad& load;

    int count() const { return static_cast<int>(bars.size()) - 1; }
    Bar& operator[](int d) { return bars[static_cast<std::size_t>(d)]; }
    void capped(int d) { note(load.capped_files, reader.pricepath(files[static_cast<std::size_t>(d)])); }
};

// Prices and volume of a day under a ratio: prices × ratio and volume / ratio (`raise`), or the reverse.
inline void scale(Days& days, int d, Currency ratio, bool raise)
{
    Bar& bar = days[d];
    bool capped = false;
    auto prices
        = [&](Currency v) { return raise ? cappedproduct(v, ratio, capped) : cappedquotient(v, ratio, capped); };
    bar.open = prices(bar.open);
    bar.high = prices(bar.high);
    bar.low = prices(bar.low);
    bar.close = prices(bar.close);
    if (bar.hasdata())
        bar.volume = raise ? cappedquotient(bar.volume, ratio, capped) : cappedproduct(bar.volume, ratio, capped);
    if (capped)
        days.capped(d);
}

// Step 3 of a load: the days of every price file that is there, dated by its day headers. A missing file's
// days and the slots whose dates are damaged or not after the day kept before are left out, so every bar
// carries a calendar date later than the bar before.
inline void readdays(const SysHeader& h, int r, Days& days)
{
    const int total = (h.last_price_file - h.first_price_file) * kDaysPerFile + h.last_file_days;
    days.bars.assign(1, Bar {});
    days.bars.reserve(static_cast<std::size_t>(std::max(total, 0)) + 1);
    days.files.assign(1, 0);
    for (int n = h.first_price_file; n <= h.last_price_file; ++n) {
        const int used = std::min(kDaysPerFile, total - kDaysPerFile * (n - h.first_price_file));
        const SeriesReader::Dates* dates = days.reader.pricedates(n);
        if (!dates) {
            note(days.load.missing_files, days.reader.pricepath(n));
            continue;
        }
        const std::string_view record = days.reader.pricerecord(n, r);
        for (int i = 1; i <= used; ++i) {
            const double date = (*dates)[static_cast<std::size_t>(i)];
            if (!isslotdate(date) || date <= days.bars.back().date) {
                note(days.load.damaged_files, days.reader.pricepath(n));
                continue;
            }
            Bar bar = record.empty()
                ? emptyday()
                : decodepriceday(record.data() + static_cast<std::size_t>(i - 1) * kPriceDayLength);
            bar.date = date;
            days.bars.push_back(bar);
            days.files.push_back(n);
        }
    }
}

// Steps 2 to 8 of a load: the daily bars from the files, split adjustments, an empty newest bar filled, the
// end-date cut. Returns the new daily_count.
inline int readdaily(Database& db, const StoreOptions& options, int r, double end_date, Days& days, Member member)
{
    const SysHeader& h = db.sys_header;
    if ((h.last_price_file - h.first_price_file) * kDaysPerFile + h.last_file_days < 1)
        throw std::invalid_argument("the price files hold no day");
    readdays(h, r, days);
    const int total = days.count();

    const bool chart = member != Member::Second;
    const Currency ratio = db.split_ratio;
    const bool manual = chart && options.bunkatsu_auto_check != 1 && ratio != Currency(0) && ratio != Currency(1);
    const double level = (ratio.to_double() + 1) / 2;
    const int window = 2 * options.veawday;
    bool applied = false;
    if (manual) {
        // The manual ratio raises a run of post-split days inside the last two screens to the level of the day
        // before it; the comparison uses the stored, already raised close of the day before. Days of the first
        // price file are never raised.
        for (int d = 2; d <= total; ++d) {
            const Bar& bar = days[d];
            if (days.files[static_cast<std::size_t>(d)] != h.first_price_file && bar.close >= Currency(100)
                && total - d <= window && days[d - 1].close.to_double() >= level * bar.close.to_double()) {
                scale(days, d, ratio, true);
                applied = true;
            }
        }
    }
    if (applied && db.split_adjust_mode == 1)
        for (int d = std::max(1, total - window + 1); d <= total; ++d)
            scale(days, d, ratio, false);

    std::string code = mastercode(db, chart ? db.cur_slot.index : db.second_slot.index);
    int& split = chart ? db.cur_split : db.second_split;
    split = findsplit(db, code);
    if (options.bunkatsu_auto_check == 1 && split != kNoValue && total >= 1) {
        const SplitRec& rec = db.split_table[static_cast<std::size_t>(split)];
        const double newest = days[total].date;
        for (int j = 1; j <= rec.count && j < static_cast<int>(rec.splits.size()); ++j) {
            const Split& s = rec.splits[static_cast<std::size_t>(j)];
            if (!(s.date < newest) || !(s.ratio > Currency(0)))
                continue;
            for (int d = 1; d <= total; ++d) {
                // Zero-volume days right after the last day with rights belong to the old level too, except
                // for the daily-only load.
                const Bar& bar = days[d];
                bool before = bar.date <= s.date || (member != Member::Daily && bar.volume == Currency(0));
                if (!before)
                    break;
                scale(days, d, s.ratio, false);
            }
        }
    }

    if (db.day_added == -1 && total >= 2 && !days[total].hasdata()) {
        Bar& last = days[total];
        const Bar& before = days[total - 1];
        last.open = before.open;
        last.high = before.high;
        last.low = before.low;
        last.close = before.close;
    }

    int count = total;
    while (count > 1 && days[count].date > end_date)
        --count;
    return count;
}

inline SeriesLoad load(
    Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* given, Member member)
{
    if (r < 2)
        throw std::invalid_argument("data record " + std::to_string(r) + " is not a stock's");
    SeriesReader own(options.random_dir);
    SeriesReader& reader = given ? *given : own;
    SeriesLoad result;
    const bool second = member == Member::Second;

    db.daily_pos_prev = db.daily_pos;
    if (!second)
        db.trend_line_count = 0;
    StockSeries& series = second ? db.second : db.chart;
    std::vector<Bar>& daily = series.daily_bars;
    Days days { daily, {}, reader, result };
    series.daily_count = readdaily(db, options, r, end_date, days, member);
    daily.resize(static_cast<std::size_t>(series.daily_count) + 1); // the end-date cut, as the loader now makes it
    db.daily_pos = adjustdaypos(db, series.daily_count, options.keep_display_date, series.daily_count);
    if (member == Member::Daily)
        return result;

    // Every stock has the same days, so where weeks and months begin is worked out once per reader.
    std::vector<double> dates(static_cast<std::size_t>(series.daily_count) + 1);
    for (int d = 1; d <= series.daily_count; ++d)
        dates[static_cast<std::size_t>(d)] = daily[static_cast<std::size_t>(d)].date;
    std::vector<int> capped;
    std::vector<Bar>& weekly = series.weekly_bars;
    weekly = oldgroupbars(daily, series.daily_count, startsof(dates, weekbegins), &capped);
    series.weekly_count = static_cast<int>(weekly.size()) - 1;
    series.weekly_margin = oldweeklymargin(db, reader, r, second);
    db.daily_table_pos = series.daily_count;
    db.weekly_pos = series.weekly_count;
    db.weekly_table_pos = series.weekly_count;
    if (member != Member::DayWeek) {
        std::vector<Bar>& monthly = series.monthly_bars;
        monthly = oldgroupbars(daily, series.daily_count, startsof(dates, monthbegins), &capped);
        series.monthly_count = static_cast<int>(monthly.size()) - 1;
        series.monthly_margin
            = oldmonthlymargin(weekly, series.weekly_count, series.weekly_margin, series.monthly_count);
        db.monthly_pos = series.monthly_count;
        db.monthly_table_pos = series.monthly_count;
        if (second)
            loadtrendlinessecond(db, options.system_dir, r);
    }
    for (int d : capped)
        days.capped(d);
    return result;
}

} // namespace detail

inline SeriesLoad loaddailybars(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return detail::load(db, options, r, end_date, reader, detail::Member::Daily);
}

inline SeriesLoad loadpricedayweek(
    Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return detail::load(db, options, r, end_date, reader, detail::Member::DayWeek);
}

inline SeriesLoad loadpriceseries(
    Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return detail::load(db, options, r, end_date, reader, detail::Member::Full);
}

inline SeriesLoad loadsecondseries(
    Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return detail::load(db, options, r, end_date, reader, detail::Member::Second);
}

} // namespace reference
