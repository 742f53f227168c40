// The price-series loaders.
#include "store/series.h"

#include <stdexcept>

#include "store/display_position.h"
#include "store/lookups.h"
#include "store/periods.h"
#include "store/trend_lines.h"

namespace store {

namespace {

enum class Member { Daily, DayWeek, Full, Second };

std::string mastercode(const Database& db, int index)
{
    if (index < 2 || index > db.stock_count || index >= static_cast<int>(db.stock_table.size()))
        return {};
    return db.stock_table[static_cast<std::size_t>(index)].code;
}

// Steps 2 to 8 of a load: the daily bars from the files, split adjustments, an empty newest bar filled, the
// end-date cut. Returns the new daily_count.
int readdaily(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader& reader,
    std::vector<Bar>& bars, Member member, SeriesLoad& load)
{
    const SysHeader& h = db.sys_header;
    const int total = static_cast<int>(daysinstore(h));
    if (total < 1)
        throw std::invalid_argument("the price files hold no day");
    bars.assign(static_cast<std::size_t>(total) + 1, Bar {});

    const bool chart = member != Member::Second;
    const Currency ratio = db.split_ratio;
    const bool manual = chart && options.bunkatsu_auto_check != 1 && ratio != Currency(0) && ratio != Currency(1);
    const double level = (ratio.to_double() + 1) / 2;
    const int window = 2 * options.veawday;
    bool applied = false;

    for (int n = h.first_price_file; n <= h.last_price_file; ++n) {
        const int b = kDaysPerFile * (n - h.first_price_file);
        const SeriesReader::Dates* dates = reader.pricedates(n);
        if (!dates)
            load.missing_files.push_back(reader.pricepath(n));
        const std::string_view record = reader.pricerecord(n, r);
        const bool held = !record.empty();
        for (int i = 1; i <= kDaysPerFile; ++i) {
            const int d = b + i;
            if (d > total)
                break;
            Bar& bar = bars[static_cast<std::size_t>(d)];
            if (held)
                bar = decodepriceday(record.data() + static_cast<std::size_t>(i - 1) * kPriceDayLength);
            else
                bar = emptyday();
            bar.date = dates ? (*dates)[static_cast<std::size_t>(i)] : 0;
            // The manual ratio raises a run of post-split days inside the last two screens to the level of
            // the day before it; the comparison uses the stored, already raised close of the day before.
            if (manual && b != 0 && bar.close >= Currency(100) && total - d <= window
                && bars[static_cast<std::size_t>(d - 1)].close.to_double() >= level * bar.close.to_double()) {
                bar.open = bar.open * ratio;
                bar.high = bar.high * ratio;
                bar.low = bar.low * ratio;
                bar.close = bar.close * ratio;
                if (bar.hasdata())
                    bar.volume = bar.volume / ratio;
                applied = true;
            }
        }
    }
    if (applied && db.split_adjust_mode == 1) {
        for (int d = std::max(1, total - window + 1); d <= total; ++d) {
            Bar& bar = bars[static_cast<std::size_t>(d)];
            bar.open = bar.open / ratio;
            bar.high = bar.high / ratio;
            bar.low = bar.low / ratio;
            bar.close = bar.close / ratio;
            if (bar.hasdata())
                bar.volume = bar.volume * ratio;
        }
    }

    std::string code = mastercode(db, chart ? db.cur_slot.index : db.second_slot.index);
    int& split = chart ? db.cur_split : db.second_split;
    split = findsplit(db, code);
    if (options.bunkatsu_auto_check == 1 && split != kNoValue) {
        const SplitRec& rec = db.split_table[static_cast<std::size_t>(split)];
        const double newest = bars[static_cast<std::size_t>(total)].date;
        for (int j = 1; j <= rec.count && j < static_cast<int>(rec.splits.size()); ++j) {
            const Split& s = rec.splits[static_cast<std::size_t>(j)];
            if (!(s.date < newest))
                continue;
            for (int d = 1; d <= total; ++d) {
                Bar& bar = bars[static_cast<std::size_t>(d)];
                // Zero-volume days right after the last day with rights belong to the old level too, except
                // for the daily-only load.
                bool before = bar.date <= s.date || (member != Member::Daily && bar.volume == Currency(0));
                if (!before)
                    break;
                bar.open = bar.open / s.ratio;
                bar.high = bar.high / s.ratio;
                bar.low = bar.low / s.ratio;
                bar.close = bar.close / s.ratio;
                if (bar.hasdata())
                    bar.volume = bar.volume * s.ratio;
            }
        }
    }

    if (db.day_added == -1 && total >= 2 && !bars[static_cast<std::size_t>(total)].hasdata()) {
        Bar& last = bars[static_cast<std::size_t>(total)];
        const Bar& before = bars[static_cast<std::size_t>(total - 1)];
        last.open = before.open;
        last.high = before.high;
        last.low = before.low;
        last.close = before.close;
    }

    int count = total;
    while (count > 1 && bars[static_cast<std::size_t>(count)].date > end_date)
        --count;
    return count;
}

SeriesLoad load(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* given, Member member)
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
    std::vector<Bar>& daily = second ? db.second_daily_bars : db.daily_bars;
    db.daily_count = readdaily(db, options, r, end_date, reader, daily, member, result);
    db.daily_pos = adjustdaypos(db, db.daily_count, options.keep_display_date);
    if (member == Member::Daily)
        return result;

    // Every stock has the same days, so where weeks and months begin is worked out once per reader.
    std::vector<double> dates(static_cast<std::size_t>(db.daily_count) + 1);
    for (int d = 1; d <= db.daily_count; ++d)
        dates[static_cast<std::size_t>(d)] = daily[static_cast<std::size_t>(d)].date;
    std::vector<Bar>& weekly = second ? db.second_weekly_bars : db.weekly_bars;
    weekly = groupbars(daily, db.daily_count, reader.weekstarts(dates));
    db.weekly_count = static_cast<int>(weekly.size()) - 1;
    (second ? db.second_weekly_margin : db.weekly_margin) = makeweeklymargin(db, reader, r, second);
    db.daily_table_pos = db.daily_count;
    db.weekly_pos = db.weekly_count;
    db.weekly_table_pos = db.weekly_count;
    if (member == Member::DayWeek)
        return result;

    std::vector<Bar>& monthly = second ? db.second_monthly_bars : db.monthly_bars;
    monthly = groupbars(daily, db.daily_count, reader.monthstarts(dates));
    db.monthly_count = static_cast<int>(monthly.size()) - 1;
    (second ? db.second_monthly_margin : db.monthly_margin) = makemonthlymargin(
        weekly, db.weekly_count, second ? db.second_weekly_margin : db.weekly_margin, db.monthly_count);
    db.monthly_pos = db.monthly_count;
    db.monthly_table_pos = db.monthly_count;
    if (second) {
        loadtrendlinessecond(db, options.system_dir, r);
    } else {
        db.weekly_count_loaded = db.weekly_count;
        db.monthly_count_loaded = db.monthly_count;
    }
    return result;
}

} // namespace

SeriesLoad loaddailybars(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return load(db, options, r, end_date, reader, Member::Daily);
}

SeriesLoad loadpricedayweek(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return load(db, options, r, end_date, reader, Member::DayWeek);
}

SeriesLoad loadpriceseries(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return load(db, options, r, end_date, reader, Member::Full);
}

SeriesLoad loadsecondseries(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return load(db, options, r, end_date, reader, Member::Second);
}

} // namespace store
